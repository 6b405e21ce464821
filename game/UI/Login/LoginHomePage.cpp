/*
 * Runs the sign-in page from button click to main page. Clicks reach StartLogin with a provider;
 * its completion records the platform service, tries to load the local save, and then enters the
 * main page, shows a save notice that waits for the continue button, or reports the error and
 * unlocks the buttons. isLoggingIn_ ties this together: it blocks a second login and decides
 * whether the buttons respond. Page, buttons and services are held by references checked at use,
 * so unset ones are skipped or reported in the status text.
 */
#include "game/UI/Login/LoginHomePage.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/Audio/UIAudio.h"
#include "game/Platform/BasicPlatformService.h"
#include "game/Platform/Implementations/EditorBypassLoginProvider.h"
#include "game/Platform/PlatformService.h"
#include "game/Platform/PlatformServiceFactory.h"
#include "game/Session/LoginService.h"
#include "game/Session/SaveManager.h"
#include "game/UI/ModeFlow.h"

namespace game {
namespace {

// Accepts null, and leaves an object that is already in the wanted state alone.
void ShowIf(eng::GameObject* object, bool visible) {
  if (object && object->ActiveSelf() != visible) object->SetActive(visible);
}

std::string SaveNotice(const SaveManager::LoadFailure& failure) {
  std::string text;
  switch (failure.problem) {
    case SaveLoadProblem::Unreadable:
      text = "存档文件无法读取。";
      break;
    case SaveLoadProblem::OtherAccount:
      text = "存档属于另一个账号，无法读取。";
      break;
    case SaveLoadProblem::Damaged:
    // None shares the general wording so that the switch covers it; StartLogin does not ask for a
    // notice in that case.
    case SaveLoadProblem::None:
      text = "存档已损坏，无法读取。";
      break;
  }
  // An empty keptAt means the old save could not be moved aside, and the text then warns that
  // saving is blocked until it is.
  text += failure.keptAt.empty() ? "\n原存档未能移开，在它移开之前不会保存游戏。"
                                 : "\n原存档已改名保留在存档文件夹中。";
  return text + "\n将开始新的游戏。";
}

}  // namespace

void LoginHomePage::Awake() {
  if (!loginRoot) loginRoot = eng::Ref<eng::GameObject>(&GetGameObject());
  // The click handlers hold this reference rather than a bare pointer, so a click after the page
  // is gone does nothing.
  eng::Ref<LoginHomePage> self(this);
  BindButton(continueButton.Get(), [self] {
    if (LoginHomePage* page = self.Get()) {
      page->HideSaveNotice();
      page->EnterMainPage();
    }
  });
  BindButton(editorStartButton.Get(), [self] {
    if (LoginHomePage* page = self.Get()) page->LoginWithEditorBypass();
  });
  for (const LoginButtonBinding& row : platformButtons) {
    if (!row.Button()) continue;
    // The id is copied into the handler, which therefore does not depend on the row staying where
    // it is in platformButtons.
    const std::string channel = row.ChannelId();
    BindButton(row.Button(), [self, channel] {
      if (LoginHomePage* page = self.Get()) page->LoginWithChannel(channel);
    });
  }
}

void LoginHomePage::OnDestroy() {
  // Removes just the listeners this page added, by their tokens; a button destroyed earlier is
  // skipped.
  for (BoundListener& bound : boundListeners_)
    if (eng::Button* button = bound.button.Get()) button->RemoveClickListener(bound.action);
  boundListeners_.clear();
}

void LoginHomePage::BindButton(eng::Button* button, std::function<void()> action) {
  if (!button || !action) return;
  const eng::EventToken token = button->AddClickListener([action = std::move(action)] {
    // The sound comes first, so it is heard even when the action hides the page or throws.
    UIAudio::PlayClick();
    action();
  });
  boundListeners_.push_back({eng::Ref<eng::Button>(button), token});
}

void LoginHomePage::OnEnable() {
  // The notice is cleared before the button refresh, which brings back the sign-in buttons that
  // ShowSaveNotice had hidden.
  HideSaveNotice();
  RefreshButtonVisibility();
  Present();
}

void LoginHomePage::Start() { Present(); }

void LoginHomePage::RefreshButtonVisibility() {
  bool editorBuild = false;
#ifdef SQUAD_DEV_BUILD
  editorBuild = true;
#endif
  if (eng::Button* editor = editorStartButton.Get())
    ShowIf(&editor->GetGameObject(), showEditorBypassButton && editorBuild);
  for (const LoginButtonBinding& row : platformButtons)
    ShowIf(row.Root(), PlatformServiceFactory::IsChannelEnabled(row.ChannelId()));
  // Follows the flag instead of plainly enabling, so reopening the page during a login keeps the
  // buttons locked.
  SetButtonsInteractable(!isLoggingIn_);
}

void LoginHomePage::SetButtonsInteractable(bool interactable) {
  if (eng::Button* editor = editorStartButton.Get()) editor->SetInteractable(interactable);
  for (const LoginButtonBinding& row : platformButtons)
    if (eng::Button* button = row.Button()) button->SetInteractable(interactable);
}

void LoginHomePage::Present() {
  // A session that is already signed in skips the page. OnEnable and Start both come through here,
  // so this may run twice.
  if (LoginService* service = loginService.Get(); service && service->IsLoggedIn()) {
    EnterMainPage();
    return;
  }
  ShowIf(loginRoot.Get(), true);
  if (hideMainPageBeforeLogin) ShowIf(mainPageRoot.Get(), false);
}

void LoginHomePage::EnterMainPage() {
  if (hideMainPageBeforeLogin) ShowIf(mainPageRoot.Get(), true);
  if (ModeFlow* modes = modeController.Get()) modes->ExitToMainMenu();
  // Hidden last: after Awake's default, loginRoot can be this page's own object.
  if (hideLoginAfterSuccess) ShowIf(loginRoot.Get(), false);
}

void LoginHomePage::ShowSaveNotice(const std::string& text) {
  if (eng::TextLabel* label = noticeText.Get()) {
    label->SetText(text);
    ShowIf(&label->GetGameObject(), true);
  }
  // With the sign-in buttons hidden, the continue button is the way on from the notice. It is not
  // among those SetButtonsInteractable locks, so it works although the login left the others
  // disabled.
  if (eng::Button* editor = editorStartButton.Get()) ShowIf(&editor->GetGameObject(), false);
  for (const LoginButtonBinding& row : platformButtons) ShowIf(row.Root(), false);
  if (eng::Button* button = continueButton.Get()) ShowIf(&button->GetGameObject(), true);
}

void LoginHomePage::HideSaveNotice() {
  if (eng::TextLabel* label = noticeText.Get()) ShowIf(&label->GetGameObject(), false);
  if (eng::Button* button = continueButton.Get()) ShowIf(&button->GetGameObject(), false);
}

void LoginHomePage::SetStatus(const std::string& text) {
  if (eng::TextLabel* label = statusText.Get()) label->SetText(text);
}

void LoginHomePage::LoginWithCurrentChannel() {
  // Without a platform or a current service, null is passed on and StartLogin reports it in the
  // status text.
  StartLogin(platform && platform->Current() ? platform->Current()->Login() : nullptr);
}
void LoginHomePage::LoginWithQuorva() { LoginWithChannel("quorva"); }
void LoginHomePage::LoginWithZelv() { LoginWithChannel("zelv"); }
void LoginHomePage::LoginWithEditorBypass() {
  StartLogin(std::make_shared<EditorBypassLoginProvider>());
}

void LoginHomePage::LoginWithChannel(const std::string& channelId) {
  // An unknown channel throws to the caller and changes nothing here.
  StartLogin(factory ? factory->CreateLoginProvider(channelId) : nullptr);
}

void LoginHomePage::StartLogin(std::shared_ptr<ILoginProvider> provider) {
  if (isLoggingIn_) return;
  LoginService* service = loginService.Get();
  // Checked before the flag is set, so a missing provider or service leaves the page ready for
  // another try.
  if (!provider || !service) {
    SetStatus("登录服务不存在。");
    return;
  }
  // Set before LoginAsync, so a completion that runs at once still finds the flag set and clears
  // it, rather than having it set afterwards.
  isLoggingIn_ = true;
  SetButtonsInteractable(false);
  SetStatus("正在登录：" + provider->DisplayName());
  eng::Ref<LoginHomePage> self(this);
  // The callback shares ownership of the provider, which it needs afterwards for the display name
  // and the platform service.
  service->LoginAsync(provider).Then([self, provider](const eng::Completion<LoginResult>& done) {
    LoginHomePage* page = self.Get();
    if (!page) return;  // the page went away while waiting
    page->isLoggingIn_ = false;
    // A failed completion is turned into a failed result, so both kinds of failure share the path
    // at the end.
    const LoginResult result =
        done.Succeeded() ? done.Value() : LoginResult::Failed("", done.Error());
    if (result.success) {
      if (page->platform)
        page->platform->SetCurrent(std::make_shared<BasicPlatformService>(
            result.channelId, provider->DisplayName(), provider));
      std::string notice;
      // The order of the conditions matters: LoadCurrent runs only when loading is wanted and a
      // save exists, and LastLoadFailure is read only after it returned false. A failed load does
      // not undo the login.
      if (SaveManager* save = page->saveManager.Get();
          page->loadLocalSaveAfterLogin && save && save->HasCurrentSave() && !save->LoadCurrent() &&
          save->LastLoadFailure().problem != SaveLoadProblem::None)
        notice = SaveNotice(save->LastLoadFailure());
      page->SetStatus("登录成功。");
      if (!notice.empty()) {
        page->ShowSaveNotice(notice);  // before the fresh game starts
        return;
      }
      page->EnterMainPage();
      return;
    }
    page->SetStatus(eng::Text::IsBlank(result.errorMessage) ? "登录失败。" : result.errorMessage);
    // isLoggingIn_ is already false here, so the refresh makes the buttons respond again for
    // another attempt.
    page->RefreshButtonVisibility();
  });
}

}  // namespace game
