#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/UI/Login/LoginButtonBinding.h"

namespace eng {
class Button;
class GameObject;
class TextLabel;
}  // namespace eng

namespace game {

class ModeFlow;
class ILoginProvider;
class LoginService;
class SaveManager;
class PlatformService;
class PlatformServiceFactory;

// The page the game starts on: one button per enabled login channel (and, in development builds,
// a guest button), one login at a time with its progress and failures in the status line; on
// success it loads the account's save and enters the main menu through the mode controller. A
// save that is there but does not load is reported in the notice first (what happened, where
// the file went, that a new game starts); the continue button then enters the main menu.
// Wakes after every other scene component. The login service, the channel factory and the
// platform holder are handed over at the composition root.
class LoginHomePage : public eng::Component {
 public:
  eng::Ref<eng::GameObject> loginRoot;
  eng::Ref<eng::GameObject> mainPageRoot;
  bool hideMainPageBeforeLogin = false;
  bool hideLoginAfterSuccess = true;
  bool showEditorBypassButton = true;
  eng::Ref<eng::Button> editorStartButton;
  std::vector<LoginButtonBinding> platformButtons;
  eng::Ref<eng::TextLabel> statusText;
  eng::Ref<eng::TextLabel> noticeText;
  eng::Ref<eng::Button> continueButton;
  bool loadLocalSaveAfterLogin = true;

  eng::Ref<LoginService> loginService;
  eng::Ref<SaveManager> saveManager;
  eng::Ref<ModeFlow> modeController;
  std::shared_ptr<const PlatformServiceFactory> factory;
  std::shared_ptr<PlatformService> platform;

  int ExecutionOrder() const override { return 100; }

  void LoginWithCurrentChannel();
  void LoginWithQuorva();
  void LoginWithZelv();
  void LoginWithChannel(const std::string& channelId);
  void LoginWithEditorBypass();
  void RefreshButtonVisibility();
  bool IsLoggingIn() const { return isLoggingIn_; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct BoundListener {
    eng::Ref<eng::Button> button;
    eng::EventToken action;
  };

  void BindButton(eng::Button* button, std::function<void()> action);
  void Present();
  void EnterMainPage();
  void StartLogin(std::shared_ptr<ILoginProvider> provider);
  void SetStatus(const std::string& text);
  void SetButtonsInteractable(bool interactable);
  void ShowSaveNotice(const std::string& text);
  void HideSaveNotice();

  std::vector<BoundListener> boundListeners_;
  bool isLoggingIn_ = false;
};

}  // namespace game
