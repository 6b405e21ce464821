/*
 * Checks the route of a login from channel id to signed-in account: the factory turns an id into a
 * provider, the service runs the provider and reports one result, and a success sets the account
 * and raises LoggedIn. The service fixture records accounts, events and results, so the tests can
 * tell a refused, failed, late or dropped answer from a real one. Store logins run against a fake
 * SDK whose listeners are called by hand, at times from a second thread, and frames must be pumped
 * before such answers show. The last tests cover the desktop SDK, which keeps a local player id on
 * disk.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/File.h"
#include "engine/io/Paths.h"
#include "game/Platform/Implementations/DesktopStoreLoginSdk.h"
#include "game/Platform/Implementations/EditorBypassLoginProvider.h"
#include "game/Platform/Implementations/OfflineLoginProvider.h"
#include "game/Platform/Implementations/QuorvaLoginProvider.h"
#include "game/Platform/Implementations/ZelvInitListenerProxy.h"
#include "game/Platform/Implementations/ZelvLoginProvider.h"
#include "game/Platform/Implementations/ZelvUserListenerProxy.h"
#include "game/Platform/PlatformService.h"
#include "game/Platform/PlatformServiceFactory.h"
#include "game/SaveSystem/SaveFileIO.h"
#include "game/Session/LoginService.h"
#include "support/EngineFixture.h"
#include "support/FakeStoreLoginSdk.h"
#include "support/TestDir.h"

namespace game {
namespace {

// An id is trimmed, lower-cased and stripped of its channel_ prefix, so " channel_ZELV " becomes
// "zelv". Being known and being enabled are separate: quorva normalises and gets a provider, yet
// is reported as not enabled.
TEST(PlatformServiceFactory, NormalisesKnownChannelsAndRefusesOthersNamingTheIdAsGiven) {
  PlatformServiceFactory factory(std::make_shared<FakeStoreLoginSdk>(), "10001");
  EXPECT_EQ(PlatformServiceFactory::NormalizeChannelId(" channel_ZELV "), "zelv");
  EXPECT_TRUE(PlatformServiceFactory::IsChannelEnabled(" channel_ZELV "));
  EXPECT_EQ(PlatformServiceFactory::NormalizeChannelId("CHANNEL_quorva"), "quorva");
  EXPECT_FALSE(PlatformServiceFactory::IsChannelEnabled("CHANNEL_quorva"));
  EXPECT_EQ(PlatformServiceFactory::NormalizeChannelId("   "), "");

  auto first = factory.CreateLoginProvider(" channel_ZELV ");
  auto second = factory.CreateLoginProvider("zelv");
  EXPECT_NE(dynamic_cast<ZelvLoginProvider*>(first.get()), nullptr);
  EXPECT_NE(first, second) << "a new provider per call";
  EXPECT_NE(dynamic_cast<OfflineLoginProvider*>(factory.CreateLoginProvider("Offline").get()),
            nullptr);
  EXPECT_NE(dynamic_cast<QuorvaLoginProvider*>(factory.CreateLoginProvider("channel_quorva").get()),
            nullptr);
  EXPECT_NE(dynamic_cast<EditorBypassLoginProvider*>(factory.CreateLoginProvider("EDITOR").get()),
            nullptr);

  // The message must carry the id before normalisation, so " Xyz " keeps its spaces and capital in
  // the error text.
  for (const char* id : {"", "xyz", " Xyz "}) {
    try {
      factory.CreateLoginProvider(id);
      ADD_FAILURE() << "no error for '" << id << "'";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Unknown login channel: ") + id);
    }
  }
  PlatformService platform(
      std::make_shared<PlatformServiceFactory>(std::make_shared<FakeStoreLoginSdk>(), ""));
  auto current = platform.Current();
  EXPECT_EQ(current->ChannelId(), "zelv");
  EXPECT_EQ(current->DisplayName(), "泽维游盒");
  // Comparing shared pointers checks identity, so building an equal service on each read would
  // fail here.
  EXPECT_EQ(platform.Current(), current) << "stored on first read";
}

// A provider scripted by the test.
class ScriptedProvider : public ILoginProvider {
 public:
  // Makes LoginAsync throw inside the call, a different route from a completion that ends in an
  // error. The service has to turn both into failed results.
  bool throws = false;
  eng::Completion<LoginResult> answer;
  std::string ChannelId() const override { return "scripted"; }
  std::string DisplayName() const override { return "脚本"; }
  bool IsAvailable() const override { return true; }
  eng::Completion<LoginResult> LoginAsync() override {
    if (throws) throw std::runtime_error("网络异常");
    return answer;
  }
  void Logout() override {}
};

class LoginServiceTest : public EngineFixture {
 protected:
  LoginServiceTest() {
    service_ = &GetScene().CreateObject("Login").AddComponent<LoginService>();
    // Takes the place of the real account switch. An entry reads channel/user, for example
    // "zelv/u1", and the thread id is kept beside it so a test can prove which thread made the
    // switch.
    service_->setCurrentAccount = [this](const std::string& c, const std::string& u) {
      accounts_.push_back(c + "/" + u);
      accountThreads_.push_back(std::this_thread::get_id());
    };
    service_->LoggedIn.Add([this](const LoginResult& r) { loggedIn_.push_back(r.userId); });
  }

  // Starts a login and records its result when it arrives.
  void Start(const std::shared_ptr<ILoginProvider>& provider) {
    // Value() is read without looking for an error first: the tests expect a provider's throw or
    // error to arrive as a LoginResult whose success is false.
    service_->LoginAsync(provider).Then(
        [this](const eng::Completion<LoginResult>& c) { results_.push_back(c.Value()); });
  }
  // Each hop of a completion chain lands one frame later.
  void Pump() { StepFrames(6); }
  // The marker keeps "no result has arrived" apart from a result that has no message.
  std::string LastError() const {
    return results_.empty() ? "<none>" : results_.back().errorMessage;
  }

  LoginService* service_ = nullptr;
  std::vector<std::string> accounts_;
  std::vector<std::thread::id> accountThreads_;
  std::vector<std::string> loggedIn_;
  std::vector<LoginResult> results_;
};

// The guest login comes first so that the failures run against an existing login, which they must
// neither clear nor announce again through LoggedIn.
TEST_F(LoginServiceTest, RefusalsAndProviderFailuresBecomeFailedResultsAndKeepCurrent) {
  Start(std::make_shared<OfflineLoginProvider>());
  ASSERT_EQ(results_.size(), 1u) << "a guest login completes inside the call";
  EXPECT_TRUE(results_[0].success);
  EXPECT_TRUE(service_->IsLoggedIn());
  // The guest is recorded with both channel and user blank, which leaves only the separator, and
  // not with the offline channel's id.
  EXPECT_EQ(accounts_, std::vector<std::string>{"/"}) << "the guest account";
  EXPECT_EQ(loggedIn_.size(), 1u);

  auto throwing = std::make_shared<ScriptedProvider>();
  throwing->throws = true;
  auto silent = std::make_shared<ScriptedProvider>();
  // This provider ends in an error and not in a result, and the service answers with its own "no
  // result" text.
  silent->answer.TrySetError("");
  auto failing = std::make_shared<ScriptedProvider>();
  failing->answer.TrySetResult(LoginResult::Failed("scripted", "密码错误"));
  // The first two rows are refused by the service: no provider at all gives a blank channel, and
  // an unavailable one is named by its display name. The other three fail after LoginAsync is
  // called, and the text of an exception or of a failed result passes through unchanged.
  const struct {
    std::shared_ptr<ILoginProvider> provider;
    const char* channel;
    const char* message;
  } cases[] = {
      {nullptr, "", "登录服务不存在。"},
      {std::make_shared<QuorvaLoginProvider>(), "quorva", "Quorva 当前不可用。"},
      {throwing, "scripted", "网络异常"},
      {silent, "scripted", "登录没有返回结果。"},
      {failing, "scripted", "密码错误"},
  };
  for (const auto& c : cases) {
    Start(c.provider);
    Pump();
    ASSERT_FALSE(results_.empty());
    EXPECT_FALSE(results_.back().success) << c.message;
    EXPECT_EQ(results_.back().channelId, c.channel);
    EXPECT_EQ(LastError(), c.message);
  }
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Error, "网络异常"));
  EXPECT_TRUE(service_->IsLoggedIn()) << "failures keep the earlier login";
  EXPECT_EQ(loggedIn_.size(), 1u);

  // The result is read with no Pump in between, so both the guest success and the refusal must
  // complete inside the call.
  Start(std::make_shared<EditorBypassLoginProvider>());
#ifdef SQUAD_DEV_BUILD
  EXPECT_TRUE(results_.back().success);
#else
  EXPECT_EQ(LastError(), "Editor 免登录 当前不可用。");
#endif
}

TEST_F(LoginServiceTest, StoreLoginsShareOneInitialisationAndAnswerOnTheMainThread) {
  auto sdk = std::make_shared<FakeStoreLoginSdk>();
  PlatformServiceFactory factory(sdk, "10001");
  Start(factory.CreateLoginProvider("zelv"));
  // The second provider asks while the first one's initialisation is still open. It has to join
  // that one, and its own user listener replaces the first provider's in the SDK.
  Start(factory.CreateLoginProvider("zelv"));
  EXPECT_EQ(sdk->initializeCalls, 1);
  EXPECT_EQ(sdk->lastAppKey, "10001");
  FakeStoreLoginSdk::OnSecondThread([&] { sdk->initListener->OnSucceed(); });
  Pump();
  EXPECT_EQ(sdk->loginCalls, 2) << "each provider signs in once the SDK is ready";
  FakeStoreLoginSdk::OnSecondThread(
      [&] { sdk->userListener->OnLoginSucceed(FakeStoreLoginSdk::User("u1")); });
  // The answer was given on another thread, so until frames run on the main thread there may be
  // neither a result nor an account switch.
  EXPECT_TRUE(results_.empty()) << "nothing happens off the main thread";
  EXPECT_TRUE(accounts_.empty());
  Pump();
  ASSERT_EQ(results_.size(), 1u) << "the listener belongs to the last provider that asked";
  EXPECT_EQ(results_[0].userId, "u1");
  EXPECT_EQ(accounts_, std::vector<std::string>{"zelv/u1"});
  EXPECT_EQ(accountThreads_[0], std::this_thread::get_id());

  // With a user already present in the SDK, the third provider takes it directly: both call counts
  // stay as they were, at one initialisation and two sign-ins.
  sdk->currentUser = FakeStoreLoginSdk::User("u2");
  Start(factory.CreateLoginProvider("zelv"));
  Pump();
  EXPECT_EQ(results_.back().userId, "u2") << "a signed-in SDK user needs no new sign-in";
  EXPECT_EQ(sdk->initializeCalls, 1);
  EXPECT_EQ(sdk->loginCalls, 2);
}

TEST_F(LoginServiceTest, TheSdkHoldsTheProvidersProxiesWhichDropAnswersForAProviderThatIsGone) {
  auto sdk = std::make_shared<FakeStoreLoginSdk>();
  PlatformServiceFactory factory(sdk, "10001");
  Start(factory.CreateLoginProvider("zelv"));
  EXPECT_NE(std::dynamic_pointer_cast<ZelvInitListenerProxy>(sdk->initListener), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<ZelvUserListenerProxy>(sdk->userListener), nullptr);

  // An empty weak pointer behaves like one whose provider has been destroyed: locking it gives
  // null, so the proxy has nobody to pass the answer to.
  ZelvInitListenerProxy lostInit{std::weak_ptr<ZelvLoginProvider>()};
  ZelvUserListenerProxy lostUser{std::weak_ptr<ZelvLoginProvider>()};
  FakeStoreLoginSdk::OnSecondThread([&] {
    lostInit.OnFailed(1, "late");
    lostUser.OnLoginSucceed(FakeStoreLoginSdk::User("u1"));
  });
  Pump();
  EXPECT_TRUE(results_.empty()) << "the waiting login hears nothing from another provider's proxy";
  // The proxy drops the failure before it is logged, so a dead provider leaves no error line
  // either.
  EXPECT_FALSE(log_.Contains(eng::LogLevel::Error, "late"));
  EXPECT_TRUE(accounts_.empty());
}

// Walks one channel through three attempts: a reported failure, a throw and a success. The
// initialise count has to climb 1, 2, 3, which shows that neither kind of failure is remembered as
// "in progress" or "done".
TEST_F(LoginServiceTest, AFailedOrThrowingInitialisationLetsTheNextLoginTryAgain) {
  auto sdk = std::make_shared<FakeStoreLoginSdk>();
  PlatformServiceFactory factory(sdk, "10001");
  Start(factory.CreateLoginProvider("zelv"));
  sdk->initListener->OnFailed(3, "offline");
  Pump();
  // The player sees a general text while the SDK's code and message go to the log. A thrown
  // exception, checked below, shows its own text instead.
  EXPECT_EQ(LastError(), "泽维游盒 SDK 初始化失败。");
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Error,
                            "[ZelvLoginProvider] Init failed: code:3 message:offline"));

  sdk->throwOnInitialize = true;
  Start(factory.CreateLoginProvider("zelv"));
  Pump();
  EXPECT_EQ(sdk->initializeCalls, 2);
  EXPECT_EQ(LastError(), "sdk missing");

  sdk->throwOnInitialize = false;
  Start(factory.CreateLoginProvider("zelv"));
  EXPECT_EQ(sdk->initializeCalls, 3) << "a throwing initialise must not leave the channel waiting";
  sdk->initListener->OnSucceed();
  // Sent before the Pump, when the initialisation success has not yet led to a sign-in. Were it
  // kept for later, the final error would be the one for missing user details and not code 7.
  sdk->userListener->OnLoginSucceed(std::nullopt);  // no login waits yet: dropped
  Pump();
  ASSERT_EQ(sdk->loginCalls, 1);
  sdk->userListener->OnLoginFailed(7, "x");
  Pump();
  EXPECT_EQ(LastError(), "泽维游盒登录失败 code:7 message:x");
}

TEST_F(LoginServiceTest, StoreAnswersWithoutAUserFailAndASwitchCompletesAWaitingLogin) {
  auto sdk = std::make_shared<FakeStoreLoginSdk>();
  PlatformServiceFactory factory(sdk, "10001");
  // Brings a new login to the point where it waits for the user answer. The frames are needed
  // because the sign-in request follows the initialisation success only after some steps.
  const auto loginWaiting = [&] {
    Start(factory.CreateLoginProvider("zelv"));
    if (sdk->initListener) sdk->initListener->OnSucceed();
    Pump();
  };
  loginWaiting();
  sdk->userListener->OnLoginSucceed(std::nullopt);
  Pump();
  EXPECT_EQ(LastError(), "泽维游盒登录没有返回用户信息。");

  loginWaiting();
  sdk->userListener->OnLoginSucceed(FakeStoreLoginSdk::User(""));
  Pump();
  EXPECT_EQ(LastError(), "泽维游盒登录没有返回用户信息。")
      << "a blank id would sign in as the guest";
  EXPECT_TRUE(accounts_.empty());

  loginWaiting();
  // A user switch counts as the answer to a login that is waiting, so u9 becomes the signed-in
  // account.
  sdk->userListener->OnSwitchUser(FakeStoreLoginSdk::User("u9"));
  Pump();
  EXPECT_TRUE(results_.back().success);
  EXPECT_EQ(accounts_, std::vector<std::string>{"zelv/u9"});
  const size_t before = results_.size();
  // With no login waiting, a switch leaves only a log line; it adds no result.
  sdk->userListener->OnSwitchUser(FakeStoreLoginSdk::User("u10"));  // nobody waits
  Pump();
  EXPECT_EQ(results_.size(), before);
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Info, "[ZelvLoginProvider] Switch user: u10"));
}

// The limit is 5 seconds: at 4.9 nothing has arrived, and at 5.1 the timeout result has. The
// provider's later success still completes its own completion, but must add no second result and
// sign nobody in.
TEST_F(LoginServiceTest, ALoginThatNeverAnswersTimesOutAndItsLateAnswerIsDropped) {
  auto never = std::make_shared<ScriptedProvider>();
  service_->loginTimeoutSeconds = 5.f;
  Start(never);
  StepFor(4.9f);
  EXPECT_TRUE(results_.empty());
  StepFor(0.2f);
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(LastError(), LoginService::kTimeoutMessage);
  never->answer.TrySetResult(LoginResult::Success("scripted", "late", "t", "n"));
  Pump();
  EXPECT_EQ(results_.size(), 1u);
  EXPECT_FALSE(service_->IsLoggedIn());
  EXPECT_TRUE(
      log_.Contains(eng::LogLevel::Warning, "[LoginService] Login timed out: channel scripted"));
}

TEST(DesktopStoreLoginSdk, SignsInOneLocalPlayerWhoseIdSurvivesARestart) {
  eng::LogCapture quiet;
  TestDir folder;
  // Has to come before the first LocalUser call, so that the id file is written to the test
  // folder. The reset at the end gives later tests the normal path back.
  eng::Paths::SetPersistentDataPath(folder.Path());
  DesktopStoreLoginSdk first;
  const std::string id = first.LocalUser().userId;
  EXPECT_EQ(id.size(), 32u);
  // A new SDK object stands for a restart: it shares no memory with the first, so an equal id must
  // have come from disk.
  EXPECT_EQ(DesktopStoreLoginSdk().LocalUser().userId, id);
  const std::string file = folder.Path() + "/platform/desktop_user.json";
  ASSERT_TRUE(eng::File::WriteAllText(file, "{garbage"));
  EXPECT_NE(DesktopStoreLoginSdk().LocalUser().userId, id)
      << "with no save to take the id from, a damaged file gives a new player";
  EXPECT_TRUE(quiet.Contains(eng::LogLevel::Warning, "unreadable local user file"));
  const auto aside = eng::File::ListFiles(folder.Path() + "/platform", {}, false);
  // One file is the newly written id file and the other the damaged one, renamed. The renamed file
  // has the same name plus a suffix, so it sorts second, which the index below relies on.
  ASSERT_EQ(aside.size(), 2u);
  std::string kept;
  ASSERT_TRUE(eng::File::ReadAllText(aside[1], kept));
  EXPECT_NE(aside[1].find("desktop_user.json.unreadable-"), std::string::npos) << aside[1];
  EXPECT_EQ(kept, "{garbage") << "the damaged file is kept as it was";
  eng::Paths::ResetPersistentDataPath();
}

// A damaged id file must not strand the player's save: the id comes back from the newest save
// of this channel (a guest save, another channel's and a save copied to a wrong name do not
// count).
TEST(DesktopStoreLoginSdk, ADamagedIdFileGetsTheIdBackFromTheChannelsSaves) {
  eng::LogCapture quiet;
  TestDir folder;
  eng::Paths::SetPersistentDataPath(folder.Path());
  const std::string id = DesktopStoreLoginSdk().LocalUser().userId;
  // The account is stored inside the save as well as in its path, which is how a save under the
  // wrong name can be recognised.
  const auto save = [](const char* provider, const std::string& userId) {
    GameSaveData data;
    data.account = SaveAccountData::ForAccount(provider, userId);
    std::string error;
    EXPECT_TRUE(SaveFileIO::TryWrite(SaveFileIO::GetSaveFilePath(provider, userId), data, error))
        << error;
  };
  save("zelv", id);
  // Backdated by 24 hours below, so the save for the real id is clearly the newer of the two valid
  // ones for this channel.
  const std::string older(32, 'a');
  save("zelv", older);
  std::filesystem::last_write_time(
      SaveFileIO::GetSaveFilePath("zelv", older),
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
  // This save, the quorva one and the copy are all written after the real one. Taking the newest
  // file without checking whose it is would pick the wrong id.
  save("", "");
  save("quorva", std::string(32, 'b'));
  std::filesystem::copy_file(SaveFileIO::GetSaveFilePath("zelv", id),
                             SaveFileIO::GetSaveFilePath("zelv", std::string(32, 'c')));

  const std::string file = folder.Path() + "/platform/desktop_user.json";
  std::filesystem::remove(file);
  // Puts a non-empty directory where the id file belongs. It cannot be read as a file, nor deleted
  // by a plain remove.
  std::filesystem::create_directories(file + "/inside");
  EXPECT_EQ(DesktopStoreLoginSdk().LocalUser().userId, id) << "recovered from its save";
  EXPECT_TRUE(quiet.Contains(eng::LogLevel::Warning, "recovered from"));
  EXPECT_EQ(DesktopStoreLoginSdk().LocalUser().userId, id) << "and stored again";
  eng::Paths::ResetPersistentDataPath();
}

}  // namespace
}  // namespace game
