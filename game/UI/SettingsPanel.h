#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "game/UI/SlideAnimatedPanel.h"

namespace eng {
class Button;
class TextLabel;
}  // namespace eng

namespace game {

class AudioManager;
class NotificationPanel;
class SaveManager;

// The settings popup: saves the game, loads the account's save after a confirming second click,
// switches music and sound effects (the audio service keeps the choice in its settings file),
// and shows the account and the save's state. Listens to the save manager only while open.
class SettingsPanel : public SlideAnimatedPanel {
 public:
  using SlideAnimatedPanel::SlideAnimatedPanel;
  // Handed over where the panel is built; without them saving or the switches are unavailable.
  eng::Ref<SaveManager> saveManager;
  eng::Ref<AudioManager> audioManager;
  eng::Ref<NotificationPanel> notificationPanel;
  eng::Ref<eng::TextLabel> titleText, statusText;
  eng::Ref<eng::Button> saveButton, loadButton, bgmToggleButton, sfxToggleButton, closeButton;
  eng::Ref<eng::TextLabel> saveButtonText, loadButtonText, bgmToggleButtonText, sfxToggleButtonText,
      closeButtonText;
  std::string titleLabel = "设置";
  std::string saveLabel = "保存";
  std::string loadLabel = "读取存档";
  std::string confirmLoadLabel = "确认读取";
  std::string bgmToggleLabel = "背景音乐";
  std::string sfxToggleLabel = "音效";
  std::string enabledLabel = "开启";
  std::string disabledLabel = "关闭";
  std::string closeLabel = "关闭";

  bool LoadConfirmPending() const { return loadConfirmPending_; }
  std::string StatusText() const;
  void RefreshState();

  bool BlocksWorldInput() const override { return true; }
  void Awake() override;
  void OnDestroy() override;

 protected:
  void OnOpen(const PanelContext& context) override;
  void OnClose() override;

 private:
  void Bind();
  void Subscribe(bool on);
  void HandleSave();
  void HandleLoad();
  void HandleBgm();
  void HandleSfx();
  void HandleSaveCompleted();
  void HandleLoadCompleted();
  void Message(const std::string& text) const;

  bool loadConfirmPending_ = false;
};

}  // namespace game
