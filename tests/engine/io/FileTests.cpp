/*
 * Exercises the file helpers and the path settings on a real file system, using temporary folders,
 * links, pipes and file locks. Writes are checked for what they leave behind as much as for what
 * they store: after a failure the old content must still be there and no temporary file may
 * remain. A global fault hook makes a named step of a write fail, and the path tests change global
 * settings and environment variables, so these tests have to put such state back.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/File.h"
#include "engine/io/Paths.h"
#include "squad/BuildPaths.h"
#include "support/TestDir.h"

namespace {

using eng::File;

// Lists the direct entries by name, dot files included, so a forgotten temporary shows up. Sorting
// is needed because directory_iterator gives no fixed order.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The hook is global, and a failed ASSERT leaves the test at once. Clearing it in a destructor
// keeps it from breaking the writes of later tests.
struct HookReset {
  ~HookReset() { File::SetWriteFaultHookForTests(nullptr); }
};

TEST(File, ReadAllTextStripsOneLeadingBom) {
  struct Case {
    std::string onDisk;
    std::string expected;
  };
  // One mark is removed, and only at the very start, so a second mark or one in the middle is
  // kept. The last row splits its literal because the d of "dle" would otherwise be read as part
  // of the hex escape.
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"\xEF\xBB\xBFwith bom", "with bom"},
      {"\xEF\xBB\xBF\xEF\xBB\xBFtwo", "\xEF\xBB\xBFtwo"},
      {"\xEF\xBB\xBF", ""},
      {"", ""},
      {"mid\xEF\xBB\xBF"
       "dle",
       "mid\xEF\xBB\xBF"
       "dle"},
  };
  TestDir dir;
  for (const auto& c : cases) {
    // Written as raw bytes, so the file holds exactly the marks listed in the case.
    ASSERT_TRUE(File::WriteAllBytes(dir / "t.txt", eng::ToBytes(c.onDisk)));
    std::string text = "stale";
    ASSERT_TRUE(File::ReadAllText(dir / "t.txt", text));
    EXPECT_EQ(text, c.expected);
    eng::Bytes bytes;
    ASSERT_TRUE(File::ReadAllBytes(dir / "t.txt", bytes));
    EXPECT_EQ(eng::ToString(bytes), c.onDisk) << "bytes are read as they are";
  }
}

TEST(File, WriteAllTextWritesBomOnlyWhenAsked) {
  TestDir dir;
  ASSERT_TRUE(File::WriteAllText(dir / "a.json", "{}", true));
  eng::Bytes bytes;
  ASSERT_TRUE(File::ReadAllBytes(dir / "a.json", bytes));
  EXPECT_EQ(eng::ToString(bytes), "\xEF\xBB\xBF{}");
  // Without the flag the rewritten file has no mark, even though the file it replaces had one.
  ASSERT_TRUE(File::WriteAllText(dir / "a.json", "[]"));
  ASSERT_TRUE(File::ReadAllBytes(dir / "a.json", bytes));
  EXPECT_EQ(eng::ToString(bytes), "[]");
}

TEST(File, WriteCreatesMissingFoldersAndReplacesContent) {
  TestDir dir;
  const std::string path = dir / "saves/deep/file.dat";
  ASSERT_TRUE(File::WriteAllText(path, "first, longer content"));
  // Shorter than the first text, so a tail left over from the old content would be noticed.
  ASSERT_TRUE(File::WriteAllText(path, "second"));
  std::string text;
  ASSERT_TRUE(File::ReadAllText(path, text));
  EXPECT_EQ(text, "second");
  EXPECT_EQ(FolderEntries(dir / "saves/deep"), std::vector<std::string>{"file.dat"});
}

TEST(File, FailedAtomicWriteKeepsTheOldFileAndLeavesNoTemporary) {
  HookReset reset;
  // These are the step names the writer passes to the hook, from opening the file to renaming it
  // over the target.
  for (std::string step : {"open", "write", "sync", "rename"}) {
    TestDir dir;
    const std::string path = dir / "save.dat";
    ASSERT_TRUE(File::WriteAllText(path, "old content"));
    // Returning true makes the step fail. The name is captured by copy, so the hook does not
    // depend on the loop variable.
    File::SetWriteFaultHookForTests([step](std::string_view s) { return s == step; });
    std::string error;
    EXPECT_FALSE(File::WriteAllText(path, "new content", false, &error)) << step;
    // Must be cleared here, as the next round begins with a write that has to succeed.
    File::SetWriteFaultHookForTests(nullptr);
    EXPECT_NE(error.find("save.dat"), std::string::npos) << error;
    std::string text;
    ASSERT_TRUE(File::ReadAllText(path, text));
    EXPECT_EQ(text, "old content") << step;
    // The right content alone would not reveal a temporary left beside the file.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"save.dat"}) << step;
  }
}

// A write killed between creating its temporary and the rename leaves the temporary behind; the
// next write of the same file clears exactly those, and nothing a live writer still holds.
TEST(File, WriteClearsOnlyTheAbandonedTemporariesOfItsOwnTarget) {
  TestDir dir;
  const std::string path = dir / "save.dat";
  ASSERT_TRUE(File::WriteAllText(path, "old"));
  // The pattern is a dot, the target's name, ".tmp." and six letters or digits.
  const std::vector<std::string> stale = {".save.dat.tmp.Ab12Cd", ".save.dat.tmp.ZZZZZZ"};
  // Apart from outside.txt, these names miss the pattern in one point each, so a looser match
  // would delete one of them.
  const std::vector<std::string> kept = {
      ".save.dat.tmp.Ab12C",    // five characters
      ".save.dat.tmp.Ab12Cde",  // seven
      ".save.dat.tmp.Ab-2Cd",   // not a letter or digit
      ".other.dat.tmp.Ab12Cd",  // another target
      "save.dat.tmp.Ab12Cd",    // no leading dot
      "outside.txt",
  };
  for (const auto& name : stale) dir.Write(name, "abandoned");
  for (const auto& name : kept) dir.Write(name, "keep");
  dir.Write("sub/.save.dat.tmp.Ab12Cd", "another folder's target");
  // This folder and the link below have matching names but are not regular files, so they must be
  // left alone.
  ASSERT_TRUE(File::CreateDirectories(dir / ".save.dat.tmp.Dir000"));
  std::filesystem::create_symlink(dir / "outside.txt", dir / ".save.dat.tmp.Link00");
  dir.Write(".save.dat.tmp.Live00", "being written");
  const int live = ::open((dir / ".save.dat.tmp.Live00").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  // Plays a writer that is still at work. An flock lock belongs to the open file, not the process,
  // so it also blocks an attempt made through another descriptor in this same process.
  ASSERT_EQ(::flock(live, LOCK_EX), 0);

  ASSERT_TRUE(File::WriteAllText(path, "new"));
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {"save.dat", "sub", ".save.dat.tmp.Dir000",
                                   ".save.dat.tmp.Link00", ".save.dat.tmp.Live00"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderEntries(dir.Path()), expected);
  std::string text;
  // The file behind the link must be untouched as well as the link itself.
  ASSERT_TRUE(File::ReadAllText(dir / "outside.txt", text));
  EXPECT_EQ(text, "keep");
  ASSERT_TRUE(File::ReadAllText(path, text));
  EXPECT_EQ(text, "new");
  EXPECT_TRUE(File::Exists(dir / "sub/.save.dat.tmp.Ab12Cd"));

  ::close(live);  // the writer died: its temporary is abandoned now
  // With the lock gone, the same file now counts as abandoned and the next write clears it.
  ASSERT_TRUE(File::WriteAllText(path, "newer"));
  EXPECT_FALSE(File::Exists(dir / ".save.dat.tmp.Live00"));
  EXPECT_TRUE(File::Exists(dir / ".save.dat.tmp.Ab12C"));
}

TEST(File, WriteOverAFolderFailsWithoutLeavingATemporary) {
  TestDir dir;
  ASSERT_TRUE(File::CreateDirectories(dir / "target/inner"));
  std::string error;
  // A file cannot be renamed over a folder, so the write has to fail and clean up after itself.
  EXPECT_FALSE(File::WriteAllText(dir / "target", "x", false, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(File::DirectoryExists(dir / "target/inner"));
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"target"});
}

// The flushed write replaces content under the file's own name, never writes through a link in
// its place, and reports each failing step with the path.
TEST(File, FlushedWriteReplacesInPlaceAndNeverFollowsALink) {
  HookReset reset;
  TestDir dir;
  const std::string path = dir / "save.dat.tmp";
  // Longer than the replacement, so a missing truncation would show.
  ASSERT_TRUE(File::WriteAllText(path, "a much longer old content"));
  ASSERT_TRUE(File::WriteAllTextFlushed(path, "new", true));
  eng::Bytes bytes;
  ASSERT_TRUE(File::ReadAllBytes(path, bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "\xEF\xBB\xBFnew");

  const std::string elsewhere = dir / "elsewhere.txt";
  ASSERT_TRUE(File::WriteAllText(elsewhere, "untouched"));
  std::filesystem::remove(path);
  std::filesystem::create_symlink(elsewhere, path);
  ASSERT_TRUE(File::WriteAllTextFlushed(path, "new"));
  // The link gives way to a regular file. Writing through it would have changed elsewhere.txt
  // instead.
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  std::string text;
  ASSERT_TRUE(File::ReadAllText(elsewhere, text));
  EXPECT_EQ(text, "untouched");

  // There is no rename in this list: the flushed write works under the final name, and moving the
  // file is a separate call.
  for (std::string step : {"open", "write", "sync"}) {
    File::SetWriteFaultHookForTests([step](std::string_view s) { return s == step; });
    std::string error;
    EXPECT_FALSE(File::WriteAllTextFlushed(path, "x", false, &error)) << step;
    EXPECT_NE(error.find("save.dat.tmp"), std::string::npos) << error;
  }
  // Move asks the same hook about its rename. When that fails, the source must still be in place.
  File::SetWriteFaultHookForTests([](std::string_view s) { return s == "rename"; });
  EXPECT_FALSE(File::Move(path, dir / "save.dat"));
  EXPECT_TRUE(File::Exists(path));
}

TEST(File, ReadOfMissingFileReportsThePath) {
  TestDir dir;
  std::string text = "kept";
  std::string error;
  EXPECT_FALSE(File::ReadAllText(dir / "missing.txt", text, &error));
  // A failed read leaves the caller's text as it was.
  EXPECT_EQ(text, "kept");
  EXPECT_NE(error.find("missing.txt"), std::string::npos);
  EXPECT_FALSE(File::ReadAllText(dir.Path(), text, &error)) << "a folder is not a file";
}

// Only regular files are read, never past their cap; a pipe or a device fails at once instead of
// blocking or reading for ever.
TEST(File, ReadsOnlyRegularFilesUpToTheirCap) {
  TestDir dir;
  dir.Write("small.txt", "12345");
  // Opening a pipe for reading normally waits for a writer, so a reader that skipped the file type
  // check would hang here instead of failing.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // This device never reaches an end, so reading until the end would not stop.
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  std::filesystem::create_symlink(dir / "small.txt", dir / "link");
  ASSERT_TRUE(File::CreateDirectories(dir / "folder"));
  struct Case {
    std::string name;
    std::size_t cap;
    bool reads;
    std::string error;  // part of the error text
  };
  // The file has five bytes: a cap of 5 reads it and a cap of 4 does not, so the limit is
  // inclusive. Links are followed, and the kind of target decides: a link to a file reads, one to
  // a device is refused.
  const Case cases[] = {
      {"small.txt", File::kNoSizeLimit, true, ""},
      {"small.txt", 5, true, ""},
      {"small.txt", 4, false, "larger than 4 bytes"},
      {"link", 5, true, ""},
      {"pipe", File::kNoSizeLimit, false, "not a regular file"},
      {"zero", File::kNoSizeLimit, false, "not a regular file"},
      {"folder", File::kNoSizeLimit, false, "is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " cap " + std::to_string(c.cap));
    std::string text = "stale", error;
    EXPECT_EQ(File::ReadAllText(dir / c.name, text, &error, c.cap), c.reads) << error;
    eng::Bytes bytes;
    EXPECT_EQ(File::ReadAllBytes(dir / c.name, bytes, nullptr, c.cap), c.reads);
    if (c.reads) {
      EXPECT_EQ(text, "12345");
    } else {
      EXPECT_EQ(text, "stale");
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  EXPECT_TRUE(File::PathExists(dir / "pipe"));
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
  EXPECT_TRUE(File::PathExists(dir / "dangling")) << "a link counts wherever it points";
}

// Moving aside renames whatever is there and never replaces a file already under the new name.
TEST(File, MoveAsideNeverReplacesAnything) {
  TestDir dir;
  dir.Write("save", "first");
  dir.Write("save.aside", "older");
  dir.Write("save.aside-2", "older still");
  std::string movedTo, error;
  ASSERT_TRUE(File::MoveAside(dir / "save", dir / "save.aside", movedTo, &error)) << error;
  // The plain name and -2 are both taken, so the next free number is used. The caller learns the
  // final name only through movedTo.
  EXPECT_EQ(movedTo, dir / "save.aside-3");
  EXPECT_FALSE(File::PathExists(dir / "save"));
  // The first element spells out its type because the element type of the braced list is deduced
  // from it.
  for (const auto& [name, text] : {std::pair<std::string, std::string>{"save.aside", "older"},
                                   {"save.aside-2", "older still"},
                                   {"save.aside-3", "first"}}) {
    std::string read;
    EXPECT_TRUE(File::ReadAllText(dir / name, read));
    EXPECT_EQ(read, text) << name;
  }
  // A folder, a pipe or a link in a file's place goes aside as it is.
  ASSERT_TRUE(File::CreateDirectories(dir / "folder/inside"));
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  for (const std::string name : {"folder", "pipe", "zero"}) {
    ASSERT_TRUE(File::MoveAside(dir / name, dir / (name + ".aside"), movedTo, &error)) << error;
    EXPECT_FALSE(File::PathExists(dir / name));
    EXPECT_TRUE(File::PathExists(movedTo));
  }
  // Still a link, so the link itself was renamed and not what it points to.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "zero.aside"));
  EXPECT_TRUE(File::DirectoryExists(dir / "folder.aside/inside"));
  EXPECT_FALSE(File::MoveAside(dir / "missing", dir / "missing.aside", movedTo, &error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST(File, CopyMoveDelete) {
  TestDir dir;
  ASSERT_TRUE(File::WriteAllText(dir / "a.txt", "A"));
  ASSERT_TRUE(File::WriteAllText(dir / "b.txt", "B"));

  // With false an existing target is kept and the copy fails; by default it is replaced.
  EXPECT_FALSE(File::Copy(dir / "a.txt", dir / "b.txt", false));
  ASSERT_TRUE(File::Copy(dir / "a.txt", dir / "b.txt"));
  std::string text;
  ASSERT_TRUE(File::ReadAllText(dir / "b.txt", text));
  EXPECT_EQ(text, "A");

  // The folder sub does not exist yet, so Move has to create it.
  ASSERT_TRUE(File::Move(dir / "b.txt", dir / "sub/c.txt"));
  EXPECT_FALSE(File::Exists(dir / "b.txt"));
  EXPECT_TRUE(File::Exists(dir / "sub/c.txt"));
  EXPECT_FALSE(File::Move(dir / "nothing.txt", dir / "d.txt"));

  EXPECT_TRUE(File::Delete(dir / "a.txt"));
  EXPECT_FALSE(File::Exists(dir / "a.txt"));
  EXPECT_TRUE(File::Delete(dir / "a.txt")) << "already gone counts as deleted";
  EXPECT_FALSE(File::Delete(dir / "sub")) << "folders are not deleted";
}

TEST(File, LastWriteTimeIsRecent) {
  TestDir dir;
  ASSERT_TRUE(File::WriteAllText(dir / "a.txt", "A"));
  std::chrono::system_clock::time_point when;
  ASSERT_TRUE(File::LastWriteTime(dir / "a.txt", when));
  // The wide margin absorbs coarse file times, while a time counted from the wrong epoch would be
  // off by far more.
  EXPECT_LT(std::chrono::abs(std::chrono::system_clock::now() - when), std::chrono::minutes(5));
  std::string error;
  EXPECT_FALSE(File::LastWriteTime(dir / "none.txt", when, &error));
  EXPECT_NE(error.find("none.txt"), std::string::npos);
}

TEST(File, ListFilesFiltersAndSorts) {
  TestDir dir;
  dir.Write("b.json", "{}");
  dir.Write("a.json", "{}");
  dir.Write("notes.txt", "");
  dir.Write("x.json.bak", "");
  dir.Write("sub/c.json", "{}");
  const std::string root = dir.Path();
  // Only the end of the name counts, so x.json.bak is left out. Results carry the folder in front.
  EXPECT_EQ(File::ListFiles(root, ".json", false),
            (std::vector<std::string>{root + "/a.json", root + "/b.json"}));
  // The extension works without its dot too, and true includes subfolders.
  EXPECT_EQ(File::ListFiles(root, "json", true),
            (std::vector<std::string>{root + "/a.json", root + "/b.json", root + "/sub/c.json"}));
  // An empty filter takes the four files directly in the folder; the one in sub is not counted.
  EXPECT_EQ(File::ListFiles(root, "", false).size(), 4u);
  // A missing folder gives an empty list.
  EXPECT_TRUE(File::ListFiles(dir / "none", ".json", true).empty());
}

TEST(Paths, Combine) {
  struct Case {
    std::string a, b, expected;
  };
  // An absolute second part replaces the first, and an empty part adds no slash.
  const std::vector<Case> cases = {
      {"root", "file", "root/file"},
      {"root/", "file", "root/file"},
      {"root", "/abs", "/abs"},
      {"", "file", "file"},
      {"root", "", "root"},
      {"/", "file", "/file"},
      {"a/b", "c/d.json", "a/b/c/d.json"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(eng::Paths::Combine(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

// Restores an environment variable on scope exit.
class EnvScope {
 public:
  // A null value removes the variable for the length of the scope, so a test can also cover the
  // case where it is not set.
  EnvScope(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    // The old value is copied because setenv may invalidate the pointer from getenv. The flag is
    // needed since an empty old value and an unset variable would look the same in old_.
    if (old) old_ = old, hadOld_ = true;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvScope() {
    if (hadOld_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  std::string old_;
  bool hadOld_ = false;
};

TEST(Paths, PersistentDataPathOverrides) {
  TestDir dir;
  {
    EnvScope env("SQUAD_DATA_DIR", (dir / "from-env").c_str());
    // Forgets the current path, so the next question reads the variable set just above.
    eng::Paths::ResetPersistentDataPath();
    EXPECT_EQ(eng::Paths::PersistentDataPath(), dir / "from-env") << "read lazily";
    EXPECT_TRUE(File::DirectoryExists(dir / "from-env")) << "created when asked for";

    eng::Paths::SetPersistentDataPath(dir / "explicit");
    EXPECT_EQ(eng::Paths::PersistentDataPath(), dir / "explicit");
    // A path set by hand wins over the variable until the environment is read again on request, as
    // here.
    EXPECT_TRUE(eng::Paths::InitFromEnvironment());
    EXPECT_EQ(eng::Paths::PersistentDataPath(), dir / "from-env");
  }
  {
    EnvScope env("SQUAD_DATA_DIR", nullptr);
    eng::Paths::SetPersistentDataPath(dir / "explicit");
    // With the variable unset this returns false and leaves the path as it was.
    EXPECT_FALSE(eng::Paths::InitFromEnvironment());
    EXPECT_EQ(eng::Paths::PersistentDataPath(), dir / "explicit");
  }
  // The setting is global, so later tests would otherwise inherit a path into this test's folder.
  eng::Paths::ResetPersistentDataPath();
}

TEST(Paths, DataPathPrefersEnvironmentThenSourceTree) {
  eng::Paths::ResetDataPath();
  {
    EnvScope env("SQUAD_ASSET_DIR", "/somewhere/data");
    EXPECT_EQ(eng::Paths::DataPath(), "/somewhere/data");
  }
  {
    EnvScope env("SQUAD_ASSET_DIR", nullptr);
    // Nothing is reset between the two blocks, so the value from the environment must not be
    // remembered once the variable is gone.
    EXPECT_EQ(eng::Paths::DataPath(), squad::buildpaths::kSourceDataDir);
    eng::Paths::SetDataPath("/fixture");
    EXPECT_EQ(eng::Paths::DataPath(), "/fixture");
    // Drops the path set by hand, which would otherwise stay in force for later tests.
    eng::Paths::ResetDataPath();
  }
}

}  // namespace
