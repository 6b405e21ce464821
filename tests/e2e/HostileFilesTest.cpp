/*
 * Starts the whole game on a data folder with one damaged file and checks that the player still
 * reaches the main menu, is told what was lost, and keeps the files. The suite setup plays one
 * short game to make a good folder and remembers its account, record and save path. Each table row
 * then copies that folder, breaks one file in the copy, notes what all three files hold, and plays
 * a fresh game on it. The notes must be taken after the damage and before the start. The files are
 * compared only once that game is destroyed, so writes at shutdown count too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
#include "game/SaveSystem/SaveCryptoHelper.h"
#include "game/SaveSystem/SaveFileIO.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/Session/SaveManager.h"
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
// Truncated, Garbled, Emptied and DeepJson spoil the content, while Unreadable changes only the
// permissions. Folder, Pipe and LinkToDevZero put something other than a regular file in its
// place. OtherAccount writes a well-formed save and so fits only Which::Save.
enum class Damage {
  Truncated,
  Garbled,
  Emptied,
  Unreadable,
  Folder,
  Pipe,
  LinkToDevZero,
  TooLarge,
  DeepJson,
  OtherAccount,
};
// What is at the file's place once the game has started on it and the player went on.
enum class Left { AsItWas, MovedAside };

// Both values must differ from what a fresh start gives, or a restored value could not be told
// from a default; the volume falls back to 1.
constexpr int kSavedGold = 4321;
constexpr float kSavedVolume = 0.3f;

// The file's first `limit` bytes.
std::string ReadBytes(const fs::path& path, std::size_t limit = 1 << 20) {
  // A missing file gives an empty string, because nothing is read and gcount is 0. Otherwise the
  // buffer shrinks to what was read: a 10-byte file leaves 10 characters of the 1,048,576 reserved
  // by default.
  std::ifstream in(path, std::ios::binary);
  std::string bytes(limit, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(limit));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes it,
  // so the file is complete when the function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The whole game on the headless backend over one data folder, signed in with the desktop
// store stand-in by a tap on its button.
class Game {
 public:
  // The data path has to be set before the engine and the screens exist, as the game reads its
  // files from there. One Game at a time: the path and the manager instances are shared by the
  // whole process.
  Game(const eng::AssetDatabase& assets, const std::string& folder) {
    eng::Paths::SetPersistentDataPath(folder);
    auto backend = std::make_unique<eng::HeadlessBackend>();
    headless_ = backend.get();
    engine_ = std::make_unique<eng::Engine>(std::move(backend));
    screens = game::GameScene::BuildGame(engine_->GetScene(), assets);
    engine_->StepFrames(3);
  }
  // Shutdown still happens on this game's folder; only afterwards does the path go back to its
  // default.
  ~Game() {
    engine_.reset();
    eng::Paths::ResetPersistentDataPath();
  }

  void SignIn() { Tap(screens.login->GetGameObject(), "ZelvButton"); }
  void Tap(const eng::GameObject& root, std::string_view button) {
    const eng::Vector2 at = ButtonCentre(root, button);
    headless_->PointerDown(at.x, at.y);
    // One frame lies between press and release so that the button sees both; the eight after it
    // give the action time to finish.
    engine_->StepFrames(1);
    headless_->PointerUp(at.x, at.y);
    engine_->StepFrames(8);
  }
  // True when a visible label reads `text`, starts with it, or holds it.
  bool Shows(std::string_view text) {
    return Any([&](const std::string& shown) { return shown == text; });
  }
  bool ShowsStart(std::string_view text) {
    return Any([&](const std::string& shown) { return shown.starts_with(text); });
  }
  bool ShowsPart(std::string_view text) {
    return Any([&](const std::string& shown) { return shown.find(text) != std::string::npos; });
  }
  void Step(int frames) { engine_->StepFrames(frames); }

  game::GameScreens::Built screens;

 private:
  // Asks `match` about the text of each active label and stops at the first yes. Hidden labels do
  // not count, so a notice that exists but is not on screen is not taken as shown.
  template <class Match>
  bool Any(Match match) {
    for (eng::TextLabel* label : engine_->GetScene().FindAll<eng::TextLabel>())
      if (label->GetGameObject().ActiveInHierarchy() && match(label->GetText())) return true;
    return false;
  }

  eng::HeadlessBackend* headless_ = nullptr;
  std::unique_ptr<eng::Engine> engine_;
};

// One case of the table below. Damage to the save is the only kind that brings a notice and costs
// the progress; the audio settings are the only file expected to stay in place.
struct Row {
  const char* name;
  Which which;
  Damage damage;
  const char* notice;  // the sign-in page's first notice line; nullptr: straight to the menu
  bool progressKept;   // the saved gold is back
  Left left;
};
// GoogleTest finds this function by the argument's type and prints the name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// A good data folder is made once (a signed-in player with gold, a quieter master volume, the
// save written); each row breaks one of its files in a copy and starts the game on it.
class HostileFiles : public testing::TestWithParam<Row> {
 protected:
  // Runs once, before the first row. The ids, the record and the path are copied into static
  // members because the game they come from is destroyed at the end of this function.
  static void SetUpTestSuite() {
    assets_ = std::make_unique<eng::AssetDatabase>();
    game::RegisterGameAssetTypes(*assets_);
    std::string error;
    ASSERT_TRUE(assets_->LoadFolder(eng::Paths::DataPath(), &error)) << error;
    good_ = std::make_unique<TestDir>();
    Game game(*assets_, good_->Path());
    game.SignIn();
    userId_ = game::SaveManager::Instance()->CurrentUserId();
    provider_ = game::SaveManager::Instance()->CurrentProvider();
    // The gold has to be set before SaveCurrent, or the file would not hold it.
    game::ResourceService::Instance()->Set(game::ResourceType::Gold, kSavedGold);
    game::AudioManager::Instance()->SetMasterVolume(kSavedVolume);
    ASSERT_TRUE(game::SaveManager::Instance()->SaveCurrent());
    // Kept in plain form so that Break can build altered saves from it that are still properly
    // written.
    record_ = game::SaveManager::Instance()->CaptureSaveData(provider_, userId_);
    // Stored relative to the good folder so that it can be appended to any copy: /tmp/a/saves/x in
    // /tmp/a becomes saves/x.
    savePath_ = fs::relative(game::SaveManager::Instance()->GetCurrentSavePath(), good_->Path());
  }
  // Static members would otherwise live until the program ends, long after the last row has used
  // them.
  static void TearDownTestSuite() {
    good_.reset();
    assets_.reset();
  }

  // Where the file lies below a data folder. The save's path is known only after SetUpTestSuite
  // has filled savePath_.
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
  static std::string Complaint(const Row& row) {
    // A save of another account can be read and is turned down afterwards, so it has its own line
    // in the log.
    switch (row.which) {
      case Which::Save:
        return row.damage == Damage::OtherAccount ? "[SaveManager] Load rejected"
                                                  : "[SaveManager] Load failed";
      case Which::AudioSettings:
        return "[AudioManager] Failed to load audio settings";
      case Which::DesktopUser:
        return "[DesktopStoreLoginSdk] unreadable local user file";
    }
    return {};
  }

  // The limits come from the game's own constants, so TooLarge stays one byte over when a limit
  // changes.
  static std::size_t Cap(Which which) {
    switch (which) {
      case Which::Save:
        return game::SaveFileIO::kMaxSaveBytes;
      case Which::AudioSettings:
        return game::AudioManager::kMaxSettingsBytes;
      case Which::DesktopUser:
        return game::DesktopStoreLoginSdk::kMaxFileBytes;
    }
    return 0;
  }

  static std::string Deep() { return std::string(32000, '[') + std::string(32000, ']'); }

  // The file's own content with 32,000 levels of arrays in it: in the save, as the signed
  // record's characters.
  static std::string DeepVersion(Which which, const std::string& bytes) {
    // The deep value becomes the first member and the rest follows unchanged: {"x":1} turns into
    // {"a":[[...]],"x":1}. Depth is then the only thing wrong with the file.
    if (which != Which::Save) return "{\"a\":" + Deep() + "," + bytes.substr(bytes.find('{') + 1);
    // A save carries its data encrypted, so the arrays must go into the plain text, which is then
    // encrypted again with the same account's binding hash. Splicing them into the finished file
    // would spoil the envelope instead of testing the data inside.
    eng::Json payload;
    EXPECT_TRUE(eng::JsonParse(record_.ToJsonText(), payload));
    payload["characters"] = "DEEP";
    std::string text = eng::JsonDumpCompact(payload);
    // The placeholder is 6 characters long with its quotes. Replacing it in the text spares the
    // test from building and dumping a JSON tree 32,000 levels deep itself.
    text.replace(text.find("\"DEEP\""), 6, Deep());
    // These three bytes are the UTF-8 byte order mark.
    return "\xEF\xBB\xBF" +
           game::SaveCryptoHelper::Encrypt(text, record_.account.bindingHash).ToJsonText();
  }

  static void Break(const fs::path& path, Which which, Damage damage) {
    // Read up front, because several cases remove or overwrite the file.
    std::string bytes = ReadBytes(path);
    switch (damage) {
      case Damage::Truncated:
        WriteBytes(path, bytes.substr(0, bytes.size() / 2));
        break;
      case Damage::Garbled:
        // Changes the middle third and keeps the size: of 300 bytes, those from 100 to 199. XOR
        // with a nonzero value alters each byte it touches.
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
        fs::remove(path);
        // The subfolder keeps the folder from being empty, so it cannot simply be deleted or
        // replaced by a rename, and it lets Contents see whether the folder survived whole.
        fs::create_directories(path / "inside");
        break;
      case Damage::Pipe:
        fs::remove(path);
        // Opening a pipe for reading normally waits for a writer, and there is none here, so a
        // game that just opened the path would hang.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
      case Damage::LinkToDevZero:
        fs::remove(path);
        // Reading /dev/zero never reaches an end, so a loader that reads to the end of the file
        // would not return.
        fs::create_symlink("/dev/zero", path);
        break;
      case Damage::TooLarge:  // the good content, then one byte past the cap (a sparse end)
        fs::resize_file(path, Cap(which) + 1);
        break;
      case Damage::DeepJson:
        WriteBytes(path, DeepVersion(which, bytes));
        break;
      case Damage::OtherAccount: {
        // Written by the game's own writer from a copy of the good record, so the account is what
        // sets it apart.
        game::GameSaveData other = record_;
        other.account = game::SaveAccountData::ForAccount(provider_, std::string(32, 'e'));
        std::string error;
        ASSERT_TRUE(game::SaveFileIO::TryWrite(path.string(), other, error)) << error;
        break;
      }
    }
  }

  // What a path holds, to compare before and after: the bytes of a file, else its kind.
  static std::string Contents(const fs::path& path) {
    // Looks at the link itself; following it would report the device behind it.
    const fs::file_status status = fs::symlink_status(path);
    if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path).string();
    if (fs::is_directory(status)) return fs::is_directory(path / "inside") ? "folder" : "?";
    if (fs::is_fifo(status)) return "pipe";
    if (!fs::exists(status)) return "nothing";
    // Adds read permission so that an unreadable file can be compared as well. This changes the
    // file, so a caller that needs it unreadable must take the permission away again.
    fs::permissions(path, fs::perms::owner_read, fs::perm_options::add);
    // The first 4096 bytes and the total size stand for the whole, which keeps the oversized files
    // cheap to compare.
    const std::string bytes = ReadBytes(path, 4096);
    return bytes + " (" + std::to_string(fs::file_size(path)) + " bytes)";
  }

  // Everything next to `path` whose name starts with its name and ".unreadable-".
  static std::vector<fs::path> Aside(const fs::path& path) {
    // With a file named x.json, x.json.unreadable-1 is found and x.json itself is not.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
      if (entry.path().filename().string().starts_with(path.filename().string() + ".unreadable-"))
        found.push_back(entry.path());
    return found;
  }

  // Filled by SetUpTestSuite and only read by the rows, so the rows do not depend on their order.
  static inline std::unique_ptr<eng::AssetDatabase> assets_;
  static inline std::unique_ptr<TestDir> good_;
  static inline std::string userId_;
  static inline std::string provider_;
  static inline game::GameSaveData record_;
  static inline fs::path savePath_;
};

TEST_P(HostileFiles, TheGameStartsSaysWhatItCouldNotReadAndLosesNothing) {
  const Row row = GetParam();
  // Root bypasses permission bits, so the file would load and the row would prove nothing.
  if (row.damage == Damage::Unreadable && ::geteuid() == 0)
    GTEST_SKIP() << "running as root: a file without permissions still reads";

  TestDir folder;
  // Each row damages its own copy, which leaves the good folder intact for the next one.
  fs::copy(good_->Path(), folder.Path(), fs::copy_options::recursive);
  const fs::path broken = fs::path(folder.Path()) / Relative(row.which);
  Break(broken, row.which, row.damage);
  std::map<Which, std::string> before;
  for (Which which : {Which::Save, Which::AudioSettings, Which::DesktopUser})
    if (which != row.which) before[which] = ReadBytes(fs::path(folder.Path()) / Relative(which));
  // Taken once the damage is done: the game has to preserve the broken file, not the good one.
  const std::string brokenBefore = Contents(broken);
  // Contents has just made the file readable, so the permission is removed again before the game
  // starts.
  if (row.damage == Damage::Unreadable) fs::permissions(broken, fs::perms::none);

  // Declared before the game so that messages from its start are caught too.
  eng::LogCapture log;
  {
    Game game(*assets_, folder.Path());
    ASSERT_TRUE(game.screens.login->GetGameObject().ActiveInHierarchy())
        << "the game starts at the sign-in page";
    game.SignIn();
    game.Step(10);
    // A row without a notice skips this block, so the menu check after it also proves that no
    // notice held the player up.
    if (row.notice) {
      EXPECT_TRUE(game.screens.login->GetGameObject().ActiveInHierarchy())
          << "the sign-in page tells first";
      EXPECT_TRUE(game.ShowsStart(row.notice)) << "what happened";
      EXPECT_TRUE(game.ShowsPart("原存档已改名保留在存档文件夹中。")) << "where the file went";
      EXPECT_TRUE(game.ShowsPart("将开始新的游戏。")) << "that a new game starts";
      game.Tap(game.screens.login->GetGameObject(), "ContinueButton");
    }
    EXPECT_TRUE(game.screens.menu->IsOpen()) << "signed in and at the main menu";

    EXPECT_TRUE(log.ContainsAny(Complaint(row))) << "the log says what it could not read";
    if (row.left == Left::MovedAside) {
      EXPECT_TRUE(log.ContainsAny("kept as")) << "and where it went";
    }
    // In the DesktopUser rows the id file is the broken one, so the same id can only have come
    // back from the save.
    EXPECT_EQ(game::SaveManager::Instance()->CurrentUserId(), userId_)
        << "the same player signs in";
    const int64_t gold = game::ResourceService::Instance()->Get(game::ResourceType::Gold);
    // Compares two truths: where the progress is lost, the gold must differ from 4321, whatever a
    // new game starts with.
    EXPECT_EQ(gold == kSavedGold, row.progressKept) << "gold " << gold;
    // The volume lives in its own file, so it survives damage to the save or the player id.
    EXPECT_FLOAT_EQ(game::AudioManager::Instance()->MasterVolume(),
                    row.which == Which::AudioSettings ? 1.f : kSavedVolume);
    if (row.which == Which::Save) {
      // The first save of the new game: the file that did not load stays as it was.
      game.Tap(game.screens.menu->GetGameObject(), "SettingsButton");
      game.Tap(game.screens.settings->GetGameObject(), "Save");
      EXPECT_FALSE(game.Shows("保存失败。"));
    }
  }

  // The other files are as they were; the broken one is where the row says, unchanged.
  for (const auto& [which, bytes] : before)
    EXPECT_EQ(ReadBytes(fs::path(folder.Path()) / Relative(which)), bytes)
        << Relative(which) << " changed";
  const std::vector<fs::path> aside = Aside(broken);
  if (row.left == Left::AsItWas) {
    EXPECT_TRUE(aside.empty());
    EXPECT_EQ(Contents(broken), brokenBefore) << "the broken file is kept as it was";
  } else {
    // This must stop the test, since aside[0] below needs an element; a second entry would mean
    // that the file was moved twice.
    ASSERT_EQ(aside.size(), 1u) << "moved aside once";
    EXPECT_EQ(Contents(aside[0]), brokenBefore) << "the file that did not load, as it was";
    EXPECT_TRUE(fs::is_regular_file(broken)) << "a new file in its place";
  }
  // Gives the owner full access again, so that a leftover without permissions does not get in the
  // way of removing the folder.
  fs::permissions(folder.Path(), fs::perms::owner_all, fs::perm_options::add);
  // Links are left out because fs::permissions follows them and would try to change /dev/zero
  // itself.
  for (const fs::path& path : aside)
    if (!fs::is_symlink(path)) fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// The first text is for content that was read but made no sense (cut, garbled, empty or too deep),
// the second for a file that was not read at all: no permission, not a regular file, or too large.
constexpr const char* kDamagedSave = "存档已损坏，无法读取。";
constexpr const char* kUnreadableSave = "存档文件无法读取。";

// Every damaged save is reported on the sign-in page and moved aside, and a new game starts; the
// audio settings fall back to their defaults and stay as they are (a later change of a switch
// replaces them); a damaged player id file is moved aside and the id is read back from the save.
constexpr Row kRows[] = {
    {"SaveTruncated", Which::Save, Damage::Truncated, kDamagedSave, false, Left::MovedAside},
    {"SaveGarbled", Which::Save, Damage::Garbled, kDamagedSave, false, Left::MovedAside},
    {"SaveEmptied", Which::Save, Damage::Emptied, kDamagedSave, false, Left::MovedAside},
    {"SaveUnreadable", Which::Save, Damage::Unreadable, kUnreadableSave, false, Left::MovedAside},
    {"SaveReplacedByAFolder", Which::Save, Damage::Folder, kUnreadableSave, false,
     Left::MovedAside},
    {"SaveReplacedByAPipe", Which::Save, Damage::Pipe, kUnreadableSave, false, Left::MovedAside},
    {"SaveLinkedToDevZero", Which::Save, Damage::LinkToDevZero, kUnreadableSave, false,
     Left::MovedAside},
    {"SaveTooLarge", Which::Save, Damage::TooLarge, kUnreadableSave, false, Left::MovedAside},
    {"SaveWithDeepJson", Which::Save, Damage::DeepJson, kDamagedSave, false, Left::MovedAside},
    {"SaveOfAnotherAccount", Which::Save, Damage::OtherAccount, "存档属于另一个账号，无法读取。",
     false, Left::MovedAside},
    {"AudioSettingsTruncated", Which::AudioSettings, Damage::Truncated, nullptr, true,
     Left::AsItWas},
    {"AudioSettingsGarbled", Which::AudioSettings, Damage::Garbled, nullptr, true, Left::AsItWas},
    {"AudioSettingsEmptied", Which::AudioSettings, Damage::Emptied, nullptr, true, Left::AsItWas},
    {"AudioSettingsUnreadable", Which::AudioSettings, Damage::Unreadable, nullptr, true,
     Left::AsItWas},
    {"AudioSettingsReplacedByAFolder", Which::AudioSettings, Damage::Folder, nullptr, true,
     Left::AsItWas},
    {"AudioSettingsReplacedByAPipe", Which::AudioSettings, Damage::Pipe, nullptr, true,
     Left::AsItWas},
    {"AudioSettingsLinkedToDevZero", Which::AudioSettings, Damage::LinkToDevZero, nullptr, true,
     Left::AsItWas},
    {"AudioSettingsTooLarge", Which::AudioSettings, Damage::TooLarge, nullptr, true, Left::AsItWas},
    {"AudioSettingsWithDeepJson", Which::AudioSettings, Damage::DeepJson, nullptr, true,
     Left::AsItWas},
    {"DesktopUserTruncated", Which::DesktopUser, Damage::Truncated, nullptr, true,
     Left::MovedAside},
    {"DesktopUserGarbled", Which::DesktopUser, Damage::Garbled, nullptr, true, Left::MovedAside},
    {"DesktopUserEmptied", Which::DesktopUser, Damage::Emptied, nullptr, true, Left::MovedAside},
    {"DesktopUserUnreadable", Which::DesktopUser, Damage::Unreadable, nullptr, true,
     Left::MovedAside},
    {"DesktopUserReplacedByAFolder", Which::DesktopUser, Damage::Folder, nullptr, true,
     Left::MovedAside},
    {"DesktopUserReplacedByAPipe", Which::DesktopUser, Damage::Pipe, nullptr, true,
     Left::MovedAside},
    {"DesktopUserLinkedToDevZero", Which::DesktopUser, Damage::LinkToDevZero, nullptr, true,
     Left::MovedAside},
    {"DesktopUserTooLarge", Which::DesktopUser, Damage::TooLarge, nullptr, true, Left::MovedAside},
    {"DesktopUserWithDeepJson", Which::DesktopUser, Damage::DeepJson, nullptr, true,
     Left::MovedAside},
};

// Makes one test per row, so a new row needs no further code.
INSTANTIATE_TEST_SUITE_P(EveryFile, HostileFiles, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                           // The name ends the test's full name, so it must be unique in the table
                           // and hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

}  // namespace
