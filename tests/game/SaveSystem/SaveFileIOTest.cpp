/*
 * Exercises saving end to end against real files in a temporary folder: choosing the path, writing
 * an envelope, reading it back and refusing what does not belong or does not load. A save is a
 * byte-order mark followed by one line of JSON, an envelope whose encrypted payload is the game
 * record. Reading goes through the envelope's JSON, its integrity check and the account before the
 * payload, and the expected error texts pin which stage stops a bad file. Write tests put a good
 * save down first, then disturb the next write and compare bytes. The data path and the fault hook
 * are process-wide, so the fixture resets both.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/io/File.h"
#include "engine/io/Paths.h"
#include "game/SaveSystem/GameSaveData.h"
#include "game/SaveSystem/SaveCryptoHelper.h"
#include "game/SaveSystem/SaveFileIO.h"
#include "game/SaveSystem/SaveIdentityHelper.h"
#include "support/TestDir.h"

namespace {

namespace fs = std::filesystem;
using namespace game;

// Three bytes long, which is why the tests call substr(3) to get at the JSON behind it.
const std::string kBom = "\xEF\xBB\xBF";

// Gives each test its own data folder, so a file left by one test cannot satisfy or upset another.
// Parameterized suites below derive from it and inherit the same cleanup.
class SaveFileIOTest : public testing::Test {
 protected:
  // Must come before any call to SaveFileIO path functions, because the folder they return is
  // built from this setting.
  void SetUp() override { eng::Paths::SetPersistentDataPath(root_.Path()); }
  // Runs even when an ASSERT ends a test early, so a fault hook that was still installed cannot
  // make the writes of later tests fail.
  void TearDown() override {
    eng::File::SetWriteFaultHookForTests(nullptr);
    eng::Paths::ResetPersistentDataPath();
    // The error_code overload does not throw, which matters for tests that never create the saves
    // folder.
    std::error_code ec;
    fs::permissions(root_ / "saves", fs::perms::owner_all, ec);
  }

  // Binary mode keeps the bytes exactly as stored. A file that cannot be opened gives an empty
  // string rather than an error, so callers compare content or size.
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Replaces any earlier content. The stream is a temporary that closes at the end of the
  // statement, so the bytes are in the file before the next call reads it.
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // TryRead takes the binding hash of the account that is asking, not the account itself. This
  // shortens the many calls that need it.
  static std::string Hash(std::string_view provider, std::string_view userId) {
    return SaveIdentityHelper::GetAccountBindingHash(provider, userId);
  }

  // A small but varied record: one resource, one character with a non-ASCII name and one collected
  // material. Gold is the first resource, so tests read it back as resources.at(0).amount and use
  // different amounts to tell an old save from a new one.
  static GameSaveData Record(std::string_view provider, std::string_view userId, int64_t gold) {
    GameSaveData data;
    data.saveTimeUtc = "2026-12-26T02:40:16.0000000Z";
    // Fills in the binding hash along with the names, so the record agrees with the path and hash
    // derived from the same account.
    data.account = SaveAccountData::ForAccount(provider, userId);
    data.resources = {{0, gold}};
    CharacterSaveData hero;
    hero.characterId = "hero_01";
    hero.characterName = "侦察兵";
    data.characters = {hero};
    data.collectedBuildingMaterials = {{"brick_gold", 1}};
    return data;
  }

  // Writes `body` as the whole file, with the byte-order mark.
  static void WriteEnvelopeText(const std::string& path, const std::string& body) {
    WriteBytes(path, kBom + body);
  }

  // Being a member, it exists before SetUp uses its path and is destroyed only after TearDown has
  // finished.
  TestDir root_{"save-file-io"};
};

// Spaces around the provider and user id do not count: \" zelv \" and \" 42 \" lead to the file of
// zelv and 42. A user id of spaces alone is empty after trimming and therefore means the guest,
// even with a provider given.
TEST_F(SaveFileIOTest, PathsLiveInTheSavesFolder) {
  std::string folder = root_ / "saves";
  EXPECT_EQ(SaveFileIO::GetSaveFolder(), folder);
  EXPECT_EQ(SaveFileIO::GetSaveFilePath("zelv", "   "), folder + "/save_guest.dat");
  EXPECT_EQ(SaveFileIO::GetSaveFilePath(" zelv ", " 42 "),
            folder + "/save_" + SaveIdentityHelper::GetAccountBindingHash("zelv", "42") + ".dat");
  EXPECT_EQ(SaveFileIO::GetTempFilePath(folder + "/save_guest.dat"),
            folder + "/save_guest.dat.tmp." + std::to_string(::getpid()))
      << "one temporary per process";
}

// Checks the stored bytes first and the decoded record second, so a writer and a reader that share
// the same mistake in the format would still be caught.
TEST_F(SaveFileIOTest, WriteThenReadGivesTheRecordBack) {
  std::string path = SaveFileIO::GetSaveFilePath("zelv", "42");
  GameSaveData data = Record("zelv", "42", 1234);
  std::string error;
  ASSERT_TRUE(SaveFileIO::TryWrite(path, data, error)) << error;
  // A successful write leaves no temporary behind; it has become the save itself.
  EXPECT_FALSE(fs::exists(SaveFileIO::GetTempFilePath(path)));

  std::string bytes = ReadBytes(path);
  ASSERT_GT(bytes.size(), 3u);
  EXPECT_EQ(bytes.substr(0, 3), kBom);
  EXPECT_EQ(bytes[3], '{');
  EXPECT_EQ(bytes.back(), '}');
  // The JSON is compact, on a single line and without a trailing newline.
  EXPECT_EQ(bytes.find('\n'), std::string::npos);

  auto envelope = SaveEnvelopeData::Parse(bytes.substr(3));
  ASSERT_TRUE(envelope);
  EXPECT_EQ(envelope->version, 1);
  EXPECT_EQ(envelope->accountBindingHash, data.account.bindingHash);
  // Parsing and printing again gives the same text, so nothing in the file is lost or reordered by
  // SaveEnvelopeData.
  EXPECT_EQ(envelope->ToJsonText(), bytes.substr(3));

  GameSaveData back;
  ASSERT_EQ(SaveFileIO::TryRead(path, Hash("zelv", "42"), back, error), SaveReadStatus::Ok)
      << error;
  // Compares the whole record, so a field that is dropped while saving shows up here if Record
  // gives it a value other than its default.
  EXPECT_EQ(back, data);
}

// TryWriteEnvelope stores the fields as given, without encrypting or checking them. Plain
// placeholder values are therefore enough to pin the field names, their order and the spacing,
// which files already on disk depend on.
TEST_F(SaveFileIOTest, EnvelopeIsWrittenToTheByte) {
  std::string path = SaveFileIO::GetSaveFilePath("", "");
  SaveEnvelopeData envelope{1, "hash", "aXY=", "Y3Q=", "bWFj"};
  std::string error;
  ASSERT_TRUE(SaveFileIO::TryWriteEnvelope(path, envelope, error)) << error;
  EXPECT_EQ(ReadBytes(path), kBom + R"({"version":1,"accountBindingHash":"hash","ivBase64":"aXY=",)"
                                    R"("cipherTextBase64":"Y3Q=","hmacBase64":"bWFj"})");
}

TEST_F(SaveFileIOTest, ALeftoverTemporaryFileIsReplaced) {
  std::string path = SaveFileIO::GetSaveFilePath("", "");
  // This name carries the id of the running process, so it is exactly the file the coming write
  // will use. The write has to overwrite it instead of stopping because it exists.
  WriteBytes(SaveFileIO::GetTempFilePath(path), "half a save from a crash");
  std::string error;
  ASSERT_TRUE(SaveFileIO::TryWrite(path, Record("", "", 5), error)) << error;
  EXPECT_FALSE(fs::exists(SaveFileIO::GetTempFilePath(path)));
  GameSaveData back;
  EXPECT_EQ(SaveFileIO::TryRead(path, Hash("", ""), back, error), SaveReadStatus::Ok) << error;
  // The amount proves that the new record was stored and that the leftover text did not end up in
  // the save.
  EXPECT_EQ(back.resources.at(0).amount, 5);
}

// Another game's temporary is never touched while that game runs; one of a process that has
// ended (killed while saving) goes with the next save.
TEST_F(SaveFileIOTest, OnlyTemporariesOfEndedProcessesAreRemoved) {
  const std::string path = SaveFileIO::GetSaveFilePath("zelv", "42");
  // A child that ends at once supplies a process id that was real and is now free.
  const pid_t child = ::fork();
  // _exit skips exit handlers and stream flushing, so the child neither repeats the test program's
  // buffered output nor runs its cleanup.
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  // The child has been waited for by now. Until then it would linger as a zombie, and its id would
  // still count as an existing process.
  const std::string ended = path + ".tmp." + std::to_string(child);
  // The parent of the test program serves as the other running game, since it is normally alive
  // for as long as the test.
  const std::string running = path + ".tmp." + std::to_string(::getppid());
  // The ending is not a number, so it names no process and the file has to stay.
  const std::string unrelated = path + ".tmp.notapid";
  fs::create_directories(fs::path(path).parent_path());
  for (const std::string& file : {ended, running, unrelated}) WriteBytes(file, "half a save");
  std::string error;
  ASSERT_TRUE(SaveFileIO::TryWrite(path, Record("zelv", "42", 5), error)) << error;
  EXPECT_FALSE(fs::exists(ended));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(unrelated));
  EXPECT_FALSE(fs::exists(SaveFileIO::GetTempFilePath(path)));
}

// A file that does not load goes aside under a name that says so, never over an earlier one.
TEST_F(SaveFileIOTest, AnUnreadableFileIsMovedAsideWithoutReplacingAnother) {
  const std::string path = SaveFileIO::GetSaveFilePath("zelv", "42");
  fs::create_directories(fs::path(path).parent_path());
  // Each call to MoveAsideUnreadable returns the name it chose through its second argument.
  std::string first, second, error;
  WriteBytes(path, "garbled one");
  ASSERT_TRUE(SaveFileIO::MoveAsideUnreadable(path, first, error)) << error;
  // The second file usually goes aside within the same second as the first, so a name made from
  // the time alone would collide. The contents differ to show which file ended up where.
  WriteBytes(path, "garbled two");
  ASSERT_TRUE(SaveFileIO::MoveAsideUnreadable(path, second, error)) << error;
  EXPECT_EQ(first.rfind(path + ".unreadable-", 0), 0u) << first;
  // The date here only supplies a length: 12 characters for \".unreadable-\" and 16 for the
  // timestamp, 28 in all. Only the first name is measured, as the second needs something extra
  // when the times match.
  EXPECT_EQ(first.size(), path.size() + std::string(".unreadable-20261227T081500Z").size());
  EXPECT_NE(first, second);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(ReadBytes(first), "garbled one");
  EXPECT_EQ(ReadBytes(second), "garbled two");
}

// The account of a save is told only for a good save at its own account's path.
TEST_F(SaveFileIOTest, TheAccountOfASaveIsReadOnlyFromItsOwnPath) {
  const std::string own = SaveFileIO::GetSaveFilePath("zelv", "42");
  std::string error;
  ASSERT_TRUE(SaveFileIO::TryWrite(own, Record("zelv", "42", 5), error)) << error;
  const auto account = SaveFileIO::TryReadAccount(own);
  ASSERT_TRUE(account.has_value());
  EXPECT_EQ(account->provider, "zelv");
  EXPECT_EQ(account->userId, "42");
  const std::string copied = SaveFileIO::GetSaveFilePath("zelv", "43");
  // A byte-for-byte copy still passes the integrity check, so only the mismatch between its
  // account and its path can rule it out.
  WriteBytes(copied, ReadBytes(own));
  EXPECT_FALSE(SaveFileIO::TryReadAccount(copied).has_value()) << "another account's path";
  // Forty bytes are the mark plus 37 characters of JSON. The text before the hash value takes 35
  // of them, so the file breaks off two digits into the account hash.
  WriteBytes(copied, ReadBytes(own).substr(0, 40));
  EXPECT_FALSE(SaveFileIO::TryReadAccount(copied).has_value()) << "truncated";
  EXPECT_FALSE(SaveFileIO::TryReadAccount(own + ".missing").has_value());
}

// Each parameter names the step of a write that is made to fail.
class SaveWriteFaultCases : public SaveFileIOTest,
                            public testing::WithParamInterface<const char*> {};

TEST_P(SaveWriteFaultCases, FailedWriteLeavesTheOldSaveIntact) {
  std::string path = SaveFileIO::GetSaveFilePath("zelv", "42");
  std::string error;
  ASSERT_TRUE(SaveFileIO::TryWrite(path, Record("zelv", "42", 100), error)) << error;
  // Kept as raw bytes, because a rewritten save with equal content would still mean that the file
  // had been touched.
  const std::string before = ReadBytes(path);

  std::string failingStep = GetParam();
  // The hook is asked at each step by name, and returning true makes that step fail. The lambda
  // holds its own copy of the name.
  eng::File::SetWriteFaultHookForTests(
      [failingStep](std::string_view step) { return step == failingStep; });
  EXPECT_FALSE(SaveFileIO::TryWrite(path, Record("zelv", "42", 999), error));
  EXPECT_FALSE(error.empty());
  // Whichever step fails, even the final rename, the file at the save path must still be the first
  // one.
  EXPECT_EQ(ReadBytes(path), before);

  // Removed before reading and saving again, otherwise the retry below would fail at the same
  // step.
  eng::File::SetWriteFaultHookForTests(nullptr);
  GameSaveData back;
  ASSERT_EQ(SaveFileIO::TryRead(path, Hash("zelv", "42"), back, error), SaveReadStatus::Ok)
      << error;
  EXPECT_EQ(back.resources.at(0).amount, 100);
  // The next save goes through.
  ASSERT_TRUE(SaveFileIO::TryWrite(path, Record("zelv", "42", 999), error)) << error;
  ASSERT_EQ(SaveFileIO::TryRead(path, Hash("zelv", "42"), back, error), SaveReadStatus::Ok)
      << error;
  EXPECT_EQ(back.resources.at(0).amount, 999);
}

// The steps in the order a write takes them; rename comes last because it is what puts the new
// file in place of the old one.
INSTANTIATE_TEST_SUITE_P(EachStep, SaveWriteFaultCases,
                         testing::Values("open", "write", "sync", "rename"));

// Shows without the fault hook that a write does not go straight to the save file. A folder takes
// the temporary's name, and the entry inside it means that a plain remove cannot clear the way.
TEST_F(SaveFileIOTest, TheNewSaveGoesThroughTheTemporaryFile) {
  std::string path = SaveFileIO::GetSaveFilePath("zelv", "42");
  std::string error;
  ASSERT_TRUE(SaveFileIO::TryWrite(path, Record("zelv", "42", 100), error)) << error;
  const std::string before = ReadBytes(path);
  // Nothing can be written where the temporary file belongs, so the save must not change.
  fs::create_directories(fs::path(SaveFileIO::GetTempFilePath(path)) / "inside");
  EXPECT_FALSE(SaveFileIO::TryWrite(path, Record("zelv", "42", 999), error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadBytes(path), before);
}

// A file cannot be renamed over a folder, so this write fails at its last step. The folder and its
// content must survive, which rules out clearing the target first.
TEST_F(SaveFileIOTest, ReplacingFailsWhenTheSavePathIsAFolder) {
  std::string path = SaveFileIO::GetSaveFilePath("", "");
  fs::create_directories(fs::path(path) / "inside");
  std::string error;
  EXPECT_FALSE(SaveFileIO::TryWrite(path, Record("", "", 1), error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(fs::path(path) / "inside"));
}

// Covers two ways an intact file can belong to someone else: the whole save was copied, or only
// the envelope names another account.
TEST_F(SaveFileIOTest, ASaveCopiedToAnotherAccountIsRefused) {
  const std::string own = SaveFileIO::GetSaveFilePath("zelv", "42");
  std::string error;
  ASSERT_TRUE(SaveFileIO::TryWrite(own, Record("zelv", "42", 777), error)) << error;
  // Intact and correctly signed, but the record belongs to zelv:42.
  for (const auto& [provider, userId] :
       {std::pair<const char*, const char*>{"zelv", "43"}, {"", ""}}) {
    // Tried for another user and for the guest, so the guest path is no way around the account
    // check.
    const std::string other = SaveFileIO::GetSaveFilePath(provider, userId);
    WriteBytes(other, ReadBytes(own));
    GameSaveData out;
    // A marker that any write to the output would replace. A refused read must leave the caller's
    // record as it was.
    out.saveTimeUtc = "untouched";
    EXPECT_EQ(SaveFileIO::TryRead(other, Hash(provider, userId), out, error),
              SaveReadStatus::WrongAccount)
        << provider << ":" << userId;
    EXPECT_EQ(error, "account binding mismatch.");
    EXPECT_EQ(out.saveTimeUtc, "untouched");
  }
  // The record names zelv:42, but the envelope was signed for zelv:43.
  const std::string forged = root_ / "forged.dat";
  // The record matches the reader here and only the envelope does not, so comparing just the
  // account inside the record would wrongly accept this file.
  const auto envelope =
      SaveCryptoHelper::Encrypt(Record("zelv", "42", 5).ToJsonText(), Hash("zelv", "43"));
  ASSERT_TRUE(SaveFileIO::TryWriteEnvelope(forged, envelope, error)) << error;
  GameSaveData out;
  EXPECT_EQ(SaveFileIO::TryRead(forged, Hash("zelv", "42"), out, error),
            SaveReadStatus::WrongAccount);
  EXPECT_EQ(error, "account binding mismatch.");
  GameSaveData back;
  // The refusals changed nothing for the owner, whose save still loads with its 777 gold.
  ASSERT_EQ(SaveFileIO::TryRead(own, Hash("zelv", "42"), back, error), SaveReadStatus::Ok) << error;
  EXPECT_EQ(back.resources.at(0).amount, 777);
}

// A missing file has its own status, so a caller can tell a new player from a damaged save. An
// empty file, by contrast, counts as Failed.
TEST_F(SaveFileIOTest, MissingFileIsNotFound) {
  std::string path = SaveFileIO::GetSaveFilePath("zelv", "nobody");
  GameSaveData out;
  std::string error;
  EXPECT_EQ(SaveFileIO::TryRead(path, Hash("zelv", "nobody"), out, error),
            SaveReadStatus::NotFound);
  EXPECT_EQ(error, "Save file not found: " + path);
}

// One damaged file and the error it must give. The name also becomes the last part of the test's
// name, so it has to be unique and made of letters, digits or underscores.
struct BadFileCase {
  const char* name;
  // A function rather than a string, so encryption and the very large inputs are run by the test
  // that needs them and not while the cases are listed.
  std::function<std::string()> fileBytes;  // the whole file
  const char* expectedError;               // exact, or a prefix ending in ": "
};

class SaveBadFileCases : public SaveFileIOTest, public testing::WithParamInterface<BadFileCase> {};

// Signed for the guest, who reads it.
std::string SignedEnvelopeAround(std::string_view payload) {
  // The envelope is valid whatever the payload holds, so these files pass the integrity check and
  // fail only when the payload itself is parsed.
  return kBom +
         SaveCryptoHelper::Encrypt(payload, SaveIdentityHelper::GetAccountBindingHash("", ""))
             .ToJsonText();
}

// A good save with default values, used as it is by the test without a mark and as the starting
// point for the tampered ones.
std::string StoredGuestSave() {
  GameSaveData data;
  data.account = SaveAccountData::ForAccount("", "");
  return kBom + SaveCryptoHelper::Encrypt(data.ToJsonText(), data.account.bindingHash).ToJsonText();
}

// The stored guest save with one field of its envelope changed.
std::string TamperedGuestSave(const std::function<void(eng::Json&)>& change) {
  // The mark is cut off before parsing and put back at the end. The signature is not computed
  // again, so after any change, including one to the version number, it no longer fits the
  // envelope.
  eng::Json json = eng::Json::parse(StoredGuestSave().substr(3));
  change(json);
  return kBom + eng::JsonDumpCompact(json);
}

// The result always differs from c and is always a valid base64 character, so the changed text
// still decodes and the failure comes from the integrity check.
char OtherChar(char c) { return c == 'A' ? 'B' : 'A'; }

TEST_P(SaveBadFileCases, ReportTheFailureAndNeverCrash) {
  const BadFileCase& c = GetParam();
  std::string path = SaveFileIO::GetSaveFilePath("", "");
  WriteBytes(path, c.fileBytes());
  GameSaveData out;
  // Set to something no file contains, so a partly filled record after a failure would be noticed.
  out.saveTimeUtc = "untouched";
  std::string error;
  EXPECT_EQ(SaveFileIO::TryRead(path, Hash("", ""), out, error), SaveReadStatus::Failed);
  std::string expected = c.expectedError;
  // An expected text ending in \": \" is followed by details that vary, such as the parser's own
  // message, so only the beginning is compared. All others must match in full.
  if (expected.ends_with(": ")) {
    EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
  } else {
    EXPECT_EQ(error, expected);
  }
  EXPECT_EQ(out.saveTimeUtc, "untouched");
}

// Ordered by how far a file gets: nothing to parse, bad JSON, a broken signature, then a bad
// payload behind a good signature. The 200000 levels of nesting would exhaust the stack of a
// recursive parser without a depth limit. An envelope of {} parses with default fields and
// therefore falls to the integrity check, while null counts as missing.
INSTANTIATE_TEST_SUITE_P(
    Files, SaveBadFileCases,
    testing::Values(
        BadFileCase{"Empty", [] { return std::string(); }, "Save envelope is missing."},
        BadFileCase{"ByteOrderMarkOnly", [] { return kBom; }, "Save envelope is missing."},
        BadFileCase{"Null", [] { return kBom + "null"; }, "Save envelope is missing."},
        BadFileCase{"BrokenJson", [] { return kBom + R"({"version":1,)"; },
                    "save envelope is not valid JSON: "},
        BadFileCase{"NotAnObject", [] { return kBom + "[]"; },
                    "save envelope is not a JSON object"},
        BadFileCase{"DeeplyNested",
                    [] { return kBom + std::string(200000, '[') + std::string(200000, ']'); },
                    "save envelope is not valid JSON: nesting deeper than 256 levels"},
        BadFileCase{"DeeplyNestedUnclosed", [] { return kBom + std::string(200000, '{'); },
                    "save envelope is not valid JSON: "},
        BadFileCase{"WrongFieldType", [] { return kBom + R"({"ivBase64":16})"; }, "ivBase64: "},
        BadFileCase{"UnsignedEnvelope", [] { return kBom + "{}"; }, "Save integrity check failed."},
        BadFileCase{"CipherTextChanged",
                    [] {
                      return TamperedGuestSave([](eng::Json& j) {
                        std::string t = j["cipherTextBase64"];
                        // The eighth character carries the low bits of the sixth encrypted byte,
                        // well away from the padding, so the change surely alters the decoded
                        // data.
                        t[7] = OtherChar(t[7]);
                        j["cipherTextBase64"] = t;
                      });
                    },
                    "Save integrity check failed."},
        BadFileCase{"IvChanged",
                    [] {
                      return TamperedGuestSave([](eng::Json& j) {
                        std::string t = j["ivBase64"];
                        // Changing the vector would alter the first decrypted block, so it has to
                        // be covered by the signature as well as the cipher text.
                        t[0] = OtherChar(t[0]);
                        j["ivBase64"] = t;
                      });
                    },
                    "Save integrity check failed."},
        BadFileCase{"HashChanged",
                    [] {
                      return TamperedGuestSave([](eng::Json& j) {
                        std::string t = j["accountBindingHash"];
                        // Stays a hex digit but always changes: the guest hash starts with 8,
                        // which becomes f. The error is the integrity one and not an account
                        // mismatch, so the signature is checked before the account is compared.
                        t[0] = t[0] == 'f' ? 'e' : 'f';
                        j["accountBindingHash"] = t;
                      });
                    },
                    "Save integrity check failed."},
        BadFileCase{"VersionChanged",
                    [] { return TamperedGuestSave([](eng::Json& j) { j["version"] = 2; }); },
                    "Save integrity check failed."},
        BadFileCase{"HmacLetterCase",
                    [] {
                      return TamperedGuestSave([](eng::Json& j) {
                        std::string t = j["hmacBase64"];
                        for (char& ch : t) {
                          // Flipping bit 0x20 swaps the case of an ASCII letter, for example A
                          // (0x41) to a (0x61). Base64 tells the two apart, so a comparison that
                          // ignores case would accept a wrong signature. The cast keeps isalpha
                          // within its allowed range.
                          if (std::isalpha(static_cast<unsigned char>(ch))) ch ^= 0x20;
                        }
                        j["hmacBase64"] = t;
                      });
                    },
                    "Save integrity check failed."},
        BadFileCase{"PayloadNull", [] { return SignedEnvelopeAround("null"); },
                    "save data is empty."},
        BadFileCase{"PayloadEmpty", [] { return SignedEnvelopeAround(""); }, "save data is empty."},
        BadFileCase{"PayloadBroken", [] { return SignedEnvelopeAround(R"({"saveVersion":)"); },
                    "save data is not valid JSON: "},
        BadFileCase{"PayloadWrongType",
                    [] { return SignedEnvelopeAround(R"({"characters":[{"level":"x"}]})"); },
                    "characters[0].level: "}),
    [](const testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

// The mark is written on every save but is optional when reading, so a file that lost it in an
// editor or a copy still loads.
TEST_F(SaveFileIOTest, FileWithoutByteOrderMarkStillReads) {
  std::string path = SaveFileIO::GetSaveFilePath("", "");
  WriteBytes(path, StoredGuestSave().substr(3));
  GameSaveData out;
  std::string error;
  EXPECT_EQ(SaveFileIO::TryRead(path, Hash("", ""), out, error), SaveReadStatus::Ok) << error;
  EXPECT_EQ(out.account.bindingHash, SaveIdentityHelper::GetAccountBindingHash("", ""));
}

}  // namespace
