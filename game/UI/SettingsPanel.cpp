/*
 * Drives the settings popup from services that may each be absent. Awake wires the buttons, OnOpen
 * subscribes to the save manager and draws the state, and OnClose unsubscribes. The save, load and
 * audio handlers act on a service, report through Message and end in RefreshState, which rebuilds
 * the captions and enabled states from the services, so no copy of their state is kept here. The
 * panel's own state is loadConfirmPending_, which makes loading take two clicks.
 */
#include "game/UI/SettingsPanel.h"

#include <chrono>
#include <ctime>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/io/File.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/Audio/AudioManager.h"
#include "game/Audio/UIAudio.h"
#include "game/SaveSystem/SaveIdentityHelper.h"
#include "game/Session/SaveManager.h"
#include "game/UI/NotificationPanel.h"

namespace game {
namespace {

void SetLabel(eng::TextLabel* label, eng::Button* button, const std::string& text) {
  // Without a wired label the text goes to one found under the button, so a caption needs only its
  // button.
  if (!label && button)
    label = button->GetGameObject().GetComponentInChildren<eng::TextLabel>(true);
  if (label) label->SetText(text);
}

std::string LocalTimeText(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  // localtime_r fills the caller's struct instead of a shared static one. The text is 19
  // characters for a four-digit year, which fits the buffer with its terminator.
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

void SettingsPanel::Awake() {
  SetPanelLayer(UILayer::Popup);
  // Labels take no raycasts, so a tap on a caption can reach the button behind it.
  for (auto* label : {&titleText, &statusText, &saveButtonText, &loadButtonText,
                      &bgmToggleButtonText, &sfxToggleButtonText, &closeButtonText})
    if (eng::TextLabel* l = label->Get()) l->SetRaycastTarget(false);
  if (!saveButton || !loadButton || !bgmToggleButton || !sfxToggleButton || !closeButton)
    eng::Log::Error(
        "[SettingsPanel] Missing serialized UI references. Wire the five buttons of the settings "
        "panel.");
  RegisterSelf();
  Bind();
}

void SettingsPanel::OnDestroy() {
  for (auto* b : {&saveButton, &loadButton, &bgmToggleButton, &sfxToggleButton, &closeButton})
    if (eng::Button* button = b->Get()) button->RemoveAllClickListeners();
  // Covers a panel destroyed while open, when OnClose may not have run.
  if (saveManager) Subscribe(false);
  UnregisterSelf();
  SlideAnimatedPanel::OnDestroy();
}

void SettingsPanel::Bind() {
  // The listeners hold a Ref and check it, so a click after the panel is gone does nothing.
  eng::Ref<SettingsPanel> self(this);
  const auto bind = [&](eng::Ref<eng::Button>& button, void (SettingsPanel::*handler)()) {
    if (eng::Button* b = button.Get()) {
      b->RemoveAllClickListeners();
      b->AddClickListener([self, handler] {
        if (SettingsPanel* panel = self.Get()) (panel->*handler)();
      });
    }
  };
  bind(saveButton, &SettingsPanel::HandleSave);
  bind(loadButton, &SettingsPanel::HandleLoad);
  bind(bgmToggleButton, &SettingsPanel::HandleBgm);
  bind(sfxToggleButton, &SettingsPanel::HandleSfx);
  if (eng::Button* b = closeButton.Get()) {
    b->RemoveAllClickListeners();
    b->AddClickListener([self] {
      if (SettingsPanel* panel = self.Get()) {
        // Disarmed here as well as in OnClose, because Close may only start the slide-out.
        panel->loadConfirmPending_ = false;
        panel->Close();
      }
    });
  }
}

void SettingsPanel::Subscribe(bool on) {
  SaveManager* save = saveManager.Get();
  if (!save) return;
  // Removing first makes Subscribe(true) repeatable: a second opening without a close in between
  // still leaves one handler per event.
  save->SaveCompleted.Remove(this, &SettingsPanel::HandleSaveCompleted);
  save->LoadCompleted.Remove(this, &SettingsPanel::HandleLoadCompleted);
  if (!on) return;
  save->SaveCompleted.Add(this, &SettingsPanel::HandleSaveCompleted);
  save->LoadCompleted.Add(this, &SettingsPanel::HandleLoadCompleted);
}

void SettingsPanel::OnOpen(const PanelContext& context) {
  SlideAnimatedPanel::OnOpen(context);
  loadConfirmPending_ = false;
  Subscribe(true);
  RefreshState();
}

void SettingsPanel::OnClose() {
  loadConfirmPending_ = false;
  Subscribe(false);
}

// With a save manager this builds four lines, for example "账号: guest", "状态: 无存档", "最近保存: -" and
// the path. A time replaces the dash only when a save exists and its file time can be read.
std::string SettingsPanel::StatusText() const {
  const SaveManager* save = saveManager.Get();
  if (!save) return "账号: guest\n存档系统: 不可用";
  const std::string& provider = save->CurrentProvider();
  const std::string& user = save->CurrentUserId();
  const std::string account = SaveIdentityHelper::IsGuestAccount(provider, user)
                                  ? std::string("guest")
                                  : provider + ":" + user;
  const bool hasSave = save->HasCurrentSave();
  const std::string path = save->GetCurrentSavePath();
  std::string last = "最近保存: -";
  std::chrono::system_clock::time_point when;
  if (hasSave && eng::File::LastWriteTime(path, when)) last = "最近保存: " + LocalTimeText(when);
  return "账号: " + account + "\n状态: " + (hasSave ? "有存档" : "无存档") + "\n" + last +
         "\n路径: " + path;
}

void SettingsPanel::RefreshState() {
  if (eng::TextLabel* t = titleText.Get()) t->SetText(titleLabel);
  const SaveManager* save = saveManager.Get();
  const bool hasSave = save && save->HasCurrentSave();
  const AudioManager* audio = audioManager.Get();
  if (eng::Button* b = saveButton.Get()) b->SetInteractable(save != nullptr);
  if (eng::Button* b = loadButton.Get()) b->SetInteractable(hasSave);
  if (eng::Button* b = bgmToggleButton.Get()) b->SetInteractable(audio != nullptr);
  if (eng::Button* b = sfxToggleButton.Get()) b->SetInteractable(audio != nullptr);
  SetLabel(saveButtonText.Get(), saveButton.Get(), saveLabel);
  SetLabel(loadButtonText.Get(), loadButton.Get(),
           loadConfirmPending_ ? confirmLoadLabel : loadLabel);
  // Without an audio manager the caption reads as switched off, "背景音乐: 关闭" by default, beside the
  // disabled button.
  SetLabel(bgmToggleButtonText.Get(), bgmToggleButton.Get(),
           bgmToggleLabel + ": " + (audio && audio->IsBgmEnabled() ? enabledLabel : disabledLabel));
  SetLabel(sfxToggleButtonText.Get(), sfxToggleButton.Get(),
           sfxToggleLabel + ": " + (audio && audio->IsSfxEnabled() ? enabledLabel : disabledLabel));
  SetLabel(closeButtonText.Get(), closeButton.Get(), closeLabel);
  if (eng::TextLabel* s = statusText.Get()) s->SetText(StatusText());
}

void SettingsPanel::Message(const std::string& text) const {
  if (eng::Text::IsBlank(text)) return;
  // Without a toast panel the text goes to the log instead.
  if (NotificationPanel* toasts = notificationPanel.Get()) {
    toasts->ShowMessage(text);
  } else {
    eng::Log::Warning("[SettingsPanel] " + text);
  }
}

void SettingsPanel::HandleSave() {
  UIAudio::PlayClick();
  // Saving withdraws a pending load confirmation, so the next load click asks again.
  loadConfirmPending_ = false;
  if (SaveManager* save = saveManager.Get()) {
    // Only failure is reported here; the success message comes from HandleSaveCompleted.
    if (!save->SaveCurrent()) Message("保存失败。");
  } else {
    Message("SaveManager 不存在。");
  }
  RefreshState();
}

// The first click arms loadConfirmPending_, and the closing RefreshState switches the caption to
// confirmLoadLabel; the second click loads. The checks for a manager and a save come first, so a
// click without a save cannot arm it.
void SettingsPanel::HandleLoad() {
  UIAudio::PlayClick();
  SaveManager* save = saveManager.Get();
  if (!save) {
    Message("SaveManager 不存在。");
  } else if (!save->HasCurrentSave()) {
    Message("没有可读取的存档。");
  } else if (loadConfirmPending_) {
    // Cleared before loading, so after a failed load a retry needs two clicks again.
    loadConfirmPending_ = false;
    if (!save->LoadCurrent()) Message("读取存档失败。");
  } else {
    loadConfirmPending_ = true;
    Message("再次点击读取存档，将覆盖当前未保存进度。");
  }
  RefreshState();
}

void SettingsPanel::HandleBgm() {
  UIAudio::PlayClick();
  if (AudioManager* audio = audioManager.Get()) {
    audio->SetBgmEnabled(!audio->IsBgmEnabled());
  } else {
    Message("AudioManager 不存在。");
  }
  RefreshState();
}

void SettingsPanel::HandleSfx() {
  UIAudio::PlayClick();
  if (AudioManager* audio = audioManager.Get()) {
    audio->SetSfxEnabled(!audio->IsSfxEnabled());
  } else {
    Message("AudioManager 不存在。");
  }
  RefreshState();
}

void SettingsPanel::HandleSaveCompleted() {
  Message("保存成功。");
  RefreshState();
}

void SettingsPanel::HandleLoadCompleted() {
  Message("读取成功。");
  RefreshState();
}

}  // namespace game
