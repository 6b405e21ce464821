/*
 * Checks that the game still starts and signs in when one file in its data folder is damaged. The
 * suite plays one healthy session to make a good folder; each row then copies that folder, breaks
 * one file and runs a new game on the copy. While that game runs, the test compares the log,
 * account, gold and volume with what the broken file should and should not affect. Once it has
 * shut down, the files themselves are compared with snapshots taken before it started. The suite's
 * game is gone before the rows begin, since the data path and the services are shared by the whole
 * process.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "engine/ui/TextLabel.h"
#include "game/Audio/AudioManager.h"
#include "game/Platform/Implementations/DesktopStoreLoginSdk.h"
#include "game/SaveSystem/SaveIdentityHelper.h"
#include "game/SaveSystem/SaveManager.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/Login/LoginHomePage.h"
#include "game/UI/MainMenuPanel.h"
#include "game/UI/SettingsPanel.h"
#include "support/ButtonCentre.h"
#include "support/TestDir.h"

namespace {

namespace fs = std::filesystem;

// The files the game reads from its data folder.
enum class Which { Save, AudioSettings, DesktopUser };
enum class Damage { Truncated, Garbled, Emptied, Unreadable, Folder };

// Gold and volume are set away from what a fresh game has, so finding them again shows that the
// file was read.
constexpr int kSavedGold = 4321;
constexpr float kSavedVolume = 0.3f;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The whole game on the headless backend over one data folder, signed in with the desktop
// store stand-in by a tap on its button.
class Game {
 public:
  Game(const eng::AssetDatabase& assets, const std::string& folder) {
    // The path must be set before the engine and game are built, so that whatever they read at
    // start comes from this folder.
    eng::Paths::SetPersistentDataPath(folder);
    // The account is held statically, so an earlier game in this process could otherwise leave its
    // player signed in.
    game::SaveIdentityHelper::ClearCurrentAccount();
    auto backend = std::make_unique<eng::HeadlessBackend>();
    // The engine takes ownership on the next line; this plain pointer is kept for sending input
    // and is good only while the engine lives.
    headless_ = backend.get();
    engine_ = std::make_unique<eng::Engine>(std::move(backend));
    screens = game::GameScene::BuildGame(engine_->GetScene(), assets);
    engine_->StepFrames(3);
  }
  ~Game() {
    // The engine goes while the path still points at the test's folder, so nothing it writes on
    // the way out lands elsewhere.
    engine_.reset();
    eng::Paths::ResetPersistentDataPath();
  }

  void SignIn() { Tap(screens.login->GetGameObject(), "ZelvButton"); }
  void Tap(const eng::GameObject& root, std::string_view button) {
    const eng::Vector2 at = ButtonCentre(root, button);
    headless_->PointerDown(at.x, at.y);
    // A frame runs between press and release so that the game sees them as separate steps; the
    // frames after the release let the tap take effect.
    engine_->StepFrames(1);
    headless_->PointerUp(at.x, at.y);
    engine_->StepFrames(8);
  }
  // True when a visible label reads `text`.
  bool Shows(std::string_view text) {
    // Text on an inactive object does not count, and the match is on the whole text, not a part of
    // it.
    for (eng::TextLabel* label : engine_->GetScene().FindAll<eng::TextLabel>())
      if (label->GetGameObject().ActiveInHierarchy() && label->GetText() == text) return true;
    return false;
  }
  void Step(int frames) { engine_->StepFrames(frames); }

  game::GameScreens::Built screens;

 private:
  eng::HeadlessBackend* headless_ = nullptr;
  std::unique_ptr<eng::Engine> engine_;
};

struct Row {
  const char* name;
  Which which;
  Damage damage;
};
// GoogleTest finds this by argument type and prints the row's name in place of its raw bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// A good data folder is made once (a signed-in player with gold, a quieter master volume, the
// save written); each row breaks one of its files in a copy and starts the game on it.
class BadDataFolder : public testing::TestWithParam<Row> {
 protected:
  // Runs once before the first row. What it makes is static because GoogleTest builds a new
  // fixture object for each row.
  static void SetUpTestSuite() {
    assets_ = std::make_unique<eng::AssetDatabase>();
    game::RegisterGameAssetTypes(*assets_);
    std::string error;
    ASSERT_TRUE(assets_->LoadFolder(eng::Paths::DataPath(), &error)) << error;
    good_ = std::make_unique<TestDir>();
    // Declared after the folder it uses and destroyed when this function returns, so the files are
    // complete before a row copies them.
    Game game(*assets_, good_->Path());
    game.SignIn();
    userId_ = game::SaveIdentityHelper::CurrentUserId();
    game::ResourceService::Instance()->Set(game::ResourceType::Gold, kSavedGold);
    // No audio save is called here, yet the rows expect this volume later, so it has to reach the
    // settings file by the time this game has shut down.
    game::AudioManager::Instance()->SetMasterVolume(kSavedVolume);
    ASSERT_TRUE(game::SaveManager::Instance()->SaveCurrent());
    // Kept relative to the good folder so that it can be joined to each row's copy. It is asked
    // for while the game, and so the save manager, still exists.
    savePath_ = fs::relative(game::SaveManager::Instance()->GetCurrentSavePath(), good_->Path());
  }
  static void TearDownTestSuite() {
    good_.reset();
    assets_.reset();
  }

  static fs::path Relative(Which which) {
    switch (which) {
      case Which::Save:
        return savePath_;
      case Which::AudioSettings:
        return fs::path(game::AudioManager::kSettingsFolder) / game::AudioManager::kSettingsFile;
      case Which::DesktopUser:
        return fs::path(game::DesktopStoreLoginSdk::kFolder) / game::DesktopStoreLoginSdk::kFile;
    }
    return {};
  }

  // The log line that says the file could not be read.
  static std::string Complaint(Which which) {
    switch (which) {
      case Which::Save:
        return "[SaveManager] Load failed";
      case Which::AudioSettings:
        return "[AudioManager] Failed to load audio settings";
      case Which::DesktopUser:
        // Only the tag is given, so this check does not depend on the wording that follows it.
        return "[DesktopStoreLoginSdk]";
    }
    return {};
  }

  static void Break(const fs::path& path, Damage damage) {
    std::string bytes = ReadBytes(path);
    switch (damage) {
      case Damage::Truncated:
        // Cuts the file in half, rounding down: 101 bytes become 50.
        WriteBytes(path, bytes.substr(0, bytes.size() / 2));
        break;
      case Damage::Garbled:
        // Flips bits in the middle third and keeps the length: in a 90-byte file, bytes 30 to 59
        // change. The mask is not zero, so each of those bytes really differs.
        for (size_t i = bytes.size() / 3; i < 2 * bytes.size() / 3; ++i) bytes[i] ^= 0x5a;
        WriteBytes(path, bytes);
        break;
      case Damage::Emptied:
        WriteBytes(path, "");
        break;
      case Damage::Unreadable:
        fs::permissions(path, fs::perms::none);
        break;
      case Damage::Folder:
        // The file has to go first, as a directory cannot be created under a name a file holds.
        // The inner folder keeps the new one from being empty, and its survival is checked at the
        // end.
        fs::remove(path);
        fs::create_directories(path / "inside");
        break;
    }
  }

  static inline std::unique_ptr<eng::AssetDatabase> assets_;
  static inline std::unique_ptr<TestDir> good_;
  static inline std::string userId_;
  static inline fs::path savePath_;
};

TEST_P(BadDataFolder, TheGameStartsSaysWhatItCouldNotReadAndKeepsTheRest) {
  const Row row = GetParam();
  if (row.damage == Damage::Unreadable && ::geteuid() == 0)
    GTEST_SKIP() << "running as root: a file without permissions still reads";

  // Each row damages its own copy, so the good folder stays whole and rows can run in any order.
  TestDir folder;
  fs::copy(good_->Path(), folder.Path(), fs::copy_options::recursive);
  const fs::path broken = fs::path(folder.Path()) / Relative(row.which);
  Break(broken, row.damage);
  std::map<Which, std::string> before;
  // The two files left whole are recorded before the game starts, to show later that it did not
  // touch them.
  for (Which which : {Which::Save, Which::AudioSettings, Which::DesktopUser})
    if (which != row.which) before[which] = ReadBytes(fs::path(folder.Path()) / Relative(which));
  // Taken after the damage, because it is the damaged bytes that must survive. For a folder or an
  // unreadable file this is empty, and neither is compared below.
  const std::string brokenBefore = fs::is_regular_file(broken) ? ReadBytes(broken) : "";

  // Capturing starts before the game is built, so complaints made during start-up are caught too.
  eng::LogCapture log;
  {
    // The inner block ends this game before the files are compared, so anything written at
    // shutdown is checked as well.
    Game game(*assets_, folder.Path());
    ASSERT_TRUE(game.screens.login->GetGameObject().ActiveInHierarchy())
        << "the game starts at the sign-in page";
    game.SignIn();
    game.Step(10);
    EXPECT_TRUE(game.screens.menu->IsOpen()) << "signed in and at the main menu";

    EXPECT_TRUE(log.ContainsAny(Complaint(row.which))) << "says what it could not read";
    const bool sameAccount = game::SaveIdentityHelper::CurrentUserId() == userId_;
    EXPECT_EQ(sameAccount, row.which != Which::DesktopUser)
        << "a readable player id signs the same player in; a broken one a new player";
    // With a broken player id the save file is whole but belongs to the old player, so the new one
    // must not see its gold. Only the audio rows expect the saved gold.
    const bool saveLoads = row.which != Which::Save && sameAccount;
    const float volume = game::AudioManager::Instance()->MasterVolume();
    const int64_t gold = game::ResourceService::Instance()->Get(game::ResourceType::Gold);
    if (saveLoads) {
      EXPECT_EQ(gold, kSavedGold) << "the good save beside the broken file still loads";
    } else {
      EXPECT_NE(gold, kSavedGold) << "a game on defaults";
    }
    // A broken settings file gives full volume. A broken save or player id leaves the saved volume
    // in force, as it does not hang on the account.
    EXPECT_FLOAT_EQ(volume, row.which == Which::AudioSettings ? 1.f : kSavedVolume);
    if (row.which == Which::Save) {
      // The settings screen's load is where a player asks for the save: it says it failed.
      game.Tap(game.screens.menu->GetGameObject(), "SettingsButton");
      game.Tap(game.screens.settings->GetGameObject(), "Load");
      game.Tap(game.screens.settings->GetGameObject(), "Load");
      EXPECT_TRUE(game.Shows("读取存档失败。")) << "the load's failure is on screen";
    }
  }

  // Nothing was written over before the player acted (signing in with a broken player id is the
  // one act that makes a new player).
  for (const auto& [which, bytes] : before)
    EXPECT_EQ(ReadBytes(fs::path(folder.Path()) / Relative(which)), bytes)
        << Relative(which) << " changed";
  if (row.which != Which::DesktopUser) {
    if (row.damage == Damage::Folder) {
      EXPECT_TRUE(fs::is_directory(broken / "inside")) << "the folder in its place is left alone";
    } else if (row.damage != Damage::Unreadable) {
      // Unreadable files are left out because they still have no permissions here and cannot be
      // read back for comparison.
      EXPECT_EQ(ReadBytes(broken), brokenBefore) << "the broken file is kept as it was";
    }
  }
  // Gives the owner access again, so that a file stripped of its permissions does not hinder
  // clearing up the copy. The add option leaves the other bits alone.
  fs::permissions(folder.Path(), fs::perms::owner_all, fs::perm_options::add);
  if (fs::exists(broken)) fs::permissions(broken, fs::perms::owner_all, fs::perm_options::add);
}

// Three files times five kinds of damage make fifteen rows; a new value in either enum needs its
// own rows here.
constexpr Row kRows[] = {
    {"SaveTruncated", Which::Save, Damage::Truncated},
    {"SaveGarbled", Which::Save, Damage::Garbled},
    {"SaveEmptied", Which::Save, Damage::Emptied},
    {"SaveUnreadable", Which::Save, Damage::Unreadable},
    {"SaveReplacedByAFolder", Which::Save, Damage::Folder},
    {"AudioSettingsTruncated", Which::AudioSettings, Damage::Truncated},
    {"AudioSettingsGarbled", Which::AudioSettings, Damage::Garbled},
    {"AudioSettingsEmptied", Which::AudioSettings, Damage::Emptied},
    {"AudioSettingsUnreadable", Which::AudioSettings, Damage::Unreadable},
    {"AudioSettingsReplacedByAFolder", Which::AudioSettings, Damage::Folder},
    {"DesktopUserTruncated", Which::DesktopUser, Damage::Truncated},
    {"DesktopUserGarbled", Which::DesktopUser, Damage::Garbled},
    {"DesktopUserEmptied", Which::DesktopUser, Damage::Emptied},
    {"DesktopUserUnreadable", Which::DesktopUser, Damage::Unreadable},
    {"DesktopUserReplacedByAFolder", Which::DesktopUser, Damage::Folder},
};

INSTANTIATE_TEST_SUITE_P(EveryFile, BadDataFolder, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                           // The row name becomes part of the test name, so it must be unique and
                           // use only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

}  // namespace
