/*
 * Drives the sign-in page with pointer taps in a built scene and checks the status text, which
 * buttons show or respond, and whether the login service ends up signed in. The fixture gives the
 * page a login service, a provider factory and a platform service, then steps once before the test
 * body runs. Store answers come from a fake SDK whose listeners the tests call by hand, and other
 * answers from a scripted provider installed as the current channel. After giving an answer the
 * tests step several frames before they look at the page.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/Platform/BasicPlatformService.h"
#include "game/Platform/PlatformService.h"
#include "game/Platform/PlatformServiceFactory.h"
#include "game/Scene/GameRoot.h"
#include "game/Scene/GameScreens.h"
#include "game/Session/LoginService.h"
#include "game/UI/Login/LoginHomePage.h"
#include "game/UI/UIKit.h"
#include "support/ButtonCentre.h"
#include "support/EngineFixture.h"
#include "support/FakeStoreLoginSdk.h"

namespace game {
namespace {

// A provider whose answer the test gives.
class AnsweringProvider : public ILoginProvider {
 public:
  // Unanswered until a test sets it. LoginAsync hands this out before the answer exists, so the
  // page's copy and this member must share one state for a later TrySetResult to reach the page.
  eng::Completion<LoginResult> answer;
  std::string ChannelId() const override { return "scripted"; }
  std::string DisplayName() const override { return "脚本"; }
  bool IsAvailable() const override { return true; }
  eng::Completion<LoginResult> LoginAsync() override { return answer; }
  void Logout() override {}
};

// The game's sign-in page on the UI layers, with extra channel rows ("quorva", "offline") and a
// scene button bound to the current channel's login; the store SDK is scripted.
class LoginHomePageTest : public EngineFixture {
 protected:
  void SetUp() override {
    GameRootOptions options{.audio = false,
                            .resources = false,
                            .roster = false,
                            .enemies = false,
                            .inventory = false,
                            .base = false,
                            .battle = false};
    options.battleGridOrigin = false;
    options.battleViews = false;
    options.itemScreens = false;
    GetScene().Build([&](eng::Scene& scene) {
      root = GameRoot::Build(scene, options);
      service = &scene.CreateObject("Login").AddComponent<LoginService>();
      eng::GameObject& overlay = *root.canvas->FindChild("Overlay");
      page = &GameScreens::BuildLogin(scene, *root.kit, overlay);
      page->loginService = service;
      page->factory = factory;
      page->platform = platform;
      // Rows are appended to the page's own list, so it treats these buttons like its built-in
      // channels. The first test expects both to be hidden after the first step.
      for (const char* channel : {"quorva", "offline"}) {
        eng::Button& extra = root.kit->Button(page->GetGameObject(), channel, channel);
        LoginButtonBinding row;
        row.channelId = channel;
        row.button = &extra;
        page->platformButtons.push_back(row);
      }
      current = &root.kit->Button(page->GetGameObject(), "CurrentChannel", "当前渠道");
      UIKit::PlaceTopLeft(current->GetGameObject(), {140, 200}, {800, 120});
      current->AddClickListener([this] { page->LoginWithCurrentChannel(); });
    });
    Step();
  }

  // Press and release each get a frame of their own, so one tap advances the scene by two frames.
  // Anything already waiting on frames moves on during a tap too.
  void Tap(std::string_view button) {
    const eng::Vector2 at = ButtonCentre(page->GetGameObject(), button);
    Backend().PointerDown(at.x, at.y);
    Step();
    Backend().PointerUp(at.x, at.y);
    Step();
  }
  eng::Button& ButtonNamed(const std::string& name) {
    // The name must be that of a page child carrying a Button, as both lookups are dereferenced
    // directly.
    return *page->GetGameObject().FindChild(name)->GetComponent<eng::Button>();
  }
  bool Shown(const std::string& name) {
    return page->GetGameObject().FindChild(name)->ActiveInHierarchy();
  }
  std::string Status() { return page->statusText->GetText(); }
  // The current channel answers with a scripted provider.
  std::shared_ptr<AnsweringProvider> Scripted() {
    // A new provider per call means a new, unanswered completion, so an answer given in an earlier
    // round cannot finish the next login.
    auto provider = std::make_shared<AnsweringProvider>();
    platform->SetCurrent(std::make_shared<BasicPlatformService>("scripted", "脚本", provider));
    return provider;
  }

  // Members initialise in declaration order: the factory takes the SDK and the platform takes the
  // factory, so these three must stay in this sequence.
  std::shared_ptr<FakeStoreLoginSdk> sdk = std::make_shared<FakeStoreLoginSdk>();
  std::shared_ptr<PlatformServiceFactory> factory =
      std::make_shared<PlatformServiceFactory>(sdk, "10001");
  std::shared_ptr<PlatformService> platform = std::make_shared<PlatformService>(factory);
  GameRoot root;
  LoginService* service = nullptr;
  LoginHomePage* page = nullptr;
  eng::Button* current = nullptr;
};

TEST_F(LoginHomePageTest, OnlyTheStoreChannelAndInDevelopmentBuildsTheGuestButtonShow) {
  EXPECT_TRUE(Shown("ZelvButton")) << "a row written channel_zelv";
  EXPECT_FALSE(Shown("quorva"));
  EXPECT_FALSE(Shown("offline"));
#ifdef SQUAD_DEV_BUILD
  ASSERT_TRUE(Shown("EditorButton"));
  Tap("EditorButton");
  StepFrames(4);
  EXPECT_EQ(Status(), "登录成功。");
  EXPECT_TRUE(service->IsLoggedIn()) << "the guest signs in";
#else
  EXPECT_FALSE(Shown("EditorButton"));
#endif
}

TEST_F(LoginHomePageTest, ADoubleTapSignsInOnceAndTheStatusFollowsTheLogin) {
  Tap("ZelvButton");
  // The SDK has not yet answered the initialisation begun by the first tap, so this tap falls
  // inside a running login and must start nothing.
  Tap("ZelvButton");
  EXPECT_EQ(Status(), "正在登录：泽维游盒");
  EXPECT_FALSE(ButtonNamed("ZelvButton").IsInteractable());
  EXPECT_EQ(sdk->initializeCalls, 1);
  // The store login has two stages. The user answer further down is only given once this success
  // has led to a sign-in request.
  sdk->initListener->OnSucceed();
  StepFrames(4);
  EXPECT_EQ(sdk->loginCalls, 1) << "one login for two taps";
  sdk->userListener->OnLoginSucceed(FakeStoreLoginSdk::User("u1"));
  StepFrames(6);
  EXPECT_EQ(Status(), "登录成功。");
  EXPECT_TRUE(service->IsLoggedIn());
  EXPECT_FALSE(page->GetGameObject().ActiveSelf()) << "the page gives way to the main page";
  EXPECT_FALSE(ButtonNamed("ZelvButton").IsInteractable()) << "a signed-in page takes no taps";
}

TEST_F(LoginHomePageTest, AFailureShowsItsMessageOrTheDefaultAndFreesTheButtons) {
  // The last case shows that a message of nothing but white space counts as blank and gives way to
  // the default text. All cases run on one page, so each round after the first also needs the
  // previous failure to have left the page usable.
  const struct {
    const char* message;
    const char* status;
  } cases[] = {{"密码错误", "密码错误"}, {"", "登录失败。"}, {" \t\n", "登录失败。"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    auto provider = Scripted();
    Tap("CurrentChannel");
    EXPECT_EQ(Status(), "正在登录：脚本");
    // The login began from another button, so the lock covers the store button as well as the one
    // tapped.
    EXPECT_FALSE(ButtonNamed("ZelvButton").IsInteractable());
    provider->answer.TrySetResult(LoginResult::Failed("scripted", c.message));
    StepFrames(6);
    EXPECT_EQ(Status(), c.status);
    EXPECT_FALSE(page->IsLoggingIn());
    EXPECT_TRUE(ButtonNamed("ZelvButton").IsInteractable());
    EXPECT_TRUE(page->GetGameObject().ActiveSelf());
  }
}

}  // namespace
}  // namespace game
