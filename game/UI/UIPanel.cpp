/*
 * Runs a panel's life from start through open to close. Opening activates the object, tells the
 * manager, plays the sound if the panel was hidden, and then hands the context to OnOpen. Closing
 * plays its sound and goes through CompleteClose, which hides the object last but for the Closed
 * event.
 */
#include "game/UI/UIPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/Audio/UIAudio.h"
#include "game/UI/UIManager.h"
#include "game/UI/UIPanelRegistry.h"

namespace game {

eng::Event<const UIPanel&, bool>& UIPanel::PanelSoundRequested() {
  static eng::Event<const UIPanel&, bool> event;
  return event;
}

UIPanel::UIPanel(UIManager* panels) : panels_(panels) {}

bool UIPanel::IsOpen() const { return GetGameObject().ActiveSelf(); }

void UIPanel::SettleAudioFlag() {
  if (usePanelAudioInitialized) return;
  usePanelAudio = DefaultUsePanelAudio();
  usePanelAudioInitialized = true;
}

bool UIPanel::UsePanelAudio() const {
  // Before the flag is settled the stored value means nothing, so the class default answers.
  return usePanelAudioInitialized ? usePanelAudio : DefaultUsePanelAudio();
}

void UIPanel::RegisterSelf() {
  SettleAudioFlag();
  if (UIManager* manager = panels_.Get()) {
    manager->Registry().Register(this);
  } else {
    eng::Log::Error("UIManager missing when registering panel: " + TypeName());
  }
}

void UIPanel::UnregisterSelf() {
  UIManager* manager = panels_.Get();
  if (!manager) return;
  // A panel torn down while open has not been through CompleteClose, so it leaves the blocking
  // list here.
  manager->NotifyPanelClosed(this);
  manager->Registry().Unregister(this);
}

void UIPanel::Start() {
  SettleAudioFlag();
  hasStarted_ = true;
  // Hiding on start is not a close: no OnClose, no Closed, the blocking set stays as it is.
  if (hideOnStart && !suppressHideOnStart_) GetGameObject().SetActive(false);
}

void UIPanel::Open(const PanelContext& context) {
  SettleAudioFlag();
  // Read before activation: opening an already open panel passes the new context to OnOpen but
  // plays no sound.
  const bool wasOpen = GetGameObject().ActiveSelf();
  // Start may still be to come, and without this it would hide the panel just opened.
  if (!hasStarted_) suppressHideOnStart_ = true;
  if (!GetGameObject().ActiveSelf()) GetGameObject().SetActive(true);
  if (UIManager* manager = panels_.Get()) manager->NotifyPanelOpened(this);
  if (!wasOpen) {
    closeAudioPlayedForCurrentOpen_ = false;
    if (UsePanelAudio()) {
      PanelSoundRequested().Raise(*this, true);
      UIAudio::PlayOpenPanel();
    }
  }
  OnOpen(context);
}

void UIPanel::Close() {
  if (!GetGameObject().ActiveSelf()) return;
  PlayPanelCloseAudio();
  CompleteClose();
}

void UIPanel::PlayPanelCloseAudio() {
  // The flag is cleared only when a hidden panel opens, so asking twice during one opening sounds
  // once.
  if (closeAudioPlayedForCurrentOpen_ || !UsePanelAudio()) return;
  closeAudioPlayedForCurrentOpen_ = true;
  PanelSoundRequested().Raise(*this, false);
  UIAudio::PlayClosePanel();
}

void UIPanel::CompleteClose() {
  if (!GetGameObject().ActiveSelf()) return;
  UIManager* manager = panels_.Get();
  if (manager && manager->PanelClosing.HasSubscribers())
    manager->PanelClosing.Raise(GetTransform());
  // OnClose still sees an active panel; Closed handlers below see a hidden one.
  OnClose();
  if (manager) manager->NotifyPanelClosed(this);
  GetGameObject().SetActive(false);
  if (Closed.HasSubscribers()) Closed.Raise(*this);
}

}  // namespace game
