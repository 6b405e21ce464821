#pragma once

#include <any>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/UI/UILayer.h"

namespace eng {
class Transform;
}

namespace game {

class UIManager;

// What a panel is opened with: any value (or none), read by the panel's OnOpen with
// std::any_cast.
using PanelContext = std::any;

// Base of every screen. A panel is open while its object is active. It registers with the
// panel manager it was made with as it wakes (RegisterSelf), hides itself in its start step
// unless it was opened earlier, plays the open and close sounds once per opening, and raises
// Closed after hiding.
class UIPanel : public eng::Component {
 public:
  // The manager comes with the panel, as the panel wakes inside AddComponent on a live scene,
  // before anything could be set on it. Null: a panel of its own, never registered.
  explicit UIPanel(UIManager* panels);

  // Settings (scene data).
  UILayer layer = UILayer::Base;
  bool hideOnStart = true;
  bool usePanelAudio = true;
  // usePanelAudio has been settled from DefaultUsePanelAudio; a scene that sets usePanelAudio
  // sets this too so that its value stays.
  bool usePanelAudioInitialized = false;

  UILayer Layer() const { return layer; }
  bool IsOpen() const;

  virtual bool BlocksWorldInput() const { return false; }
  void Start() override;
  virtual void Open(const PanelContext& context = {});
  virtual void Close();
  virtual void OnFocus() {}
  virtual void OnBlur() {}

  // Raised with the panel after CompleteClose has hidden it.
  eng::Event<UIPanel&> Closed;

  // Raised whenever a panel asks for its open (true) or close (false) sound; lets diagnostics and
  // tests follow panel sounds whether or not an audio service plays them.
  static eng::Event<const UIPanel&, bool>& PanelSoundRequested();

  bool HasStarted() const { return hasStarted_; }
  bool CloseAudioPlayedForCurrentOpen() const { return closeAudioPlayedForCurrentOpen_; }

 protected:
  virtual bool DefaultUsePanelAudio() const { return true; }
  virtual bool UsePanelAudio() const;
  virtual void OnOpen(const PanelContext& /*context*/) {}
  virtual void OnClose() {}

  void SetPanelLayer(UILayer value) { layer = value; }
  // The manager the panel was made with; screens open and close others through it.
  UIManager* Panels() const { return panels_.Get(); }
  void RegisterSelf();
  void UnregisterSelf();
  void PlayPanelCloseAudio();
  void CompleteClose();
  void SettleAudioFlag();

 private:
  eng::Ref<UIManager> panels_;
  bool hasStarted_ = false;
  bool suppressHideOnStart_ = false;
  bool closeAudioPlayedForCurrentOpen_ = false;
};

}  // namespace game
