/*
 * Checks that one lock object at a time can hold a data folder, that letting go frees it for the
 * next, and that a folder which cannot be made is reported with a reason.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/DataFolderLock.h"
#include "engine/io/File.h"
#include "support/TestDir.h"

namespace {

using eng::DataFolderLock;

// A second holder of one folder is refused until the first lets go; another folder is free.
TEST(DataFolderLock, OneHolderPerFolder) {
  TestDir dir;
  const std::string folder = dir / "data";
  DataFolderLock first;
  ASSERT_EQ(first.Acquire(folder), DataFolderLock::Result::Acquired) << "the folder is made";
  EXPECT_TRUE(eng::File::DirectoryExists(folder));

  DataFolderLock second;
  std::string error;
  // Both locks live in this process, so holders must be told apart by object, not by process.
  EXPECT_EQ(second.Acquire(folder, &error), DataFolderLock::Result::HeldByAnother);
  EXPECT_NE(error.find(folder), std::string::npos) << error;
  EXPECT_FALSE(second.Held());
  DataFolderLock elsewhere;
  EXPECT_EQ(elsewhere.Acquire(dir / "other"), DataFolderLock::Result::Acquired);

  first.Release();
  // A refused lock object can be used again.
  EXPECT_EQ(second.Acquire(folder), DataFolderLock::Result::Acquired);
  EXPECT_TRUE(second.Held());
}

TEST(DataFolderLock, AFolderThatCannotBeMadeFails) {
  TestDir dir;
  // A regular file already has the name, so no folder can be made there.
  dir.Write("file", "in the folder's place");
  DataFolderLock lock;
  std::string error;
  EXPECT_EQ(lock.Acquire(dir / "file", &error), DataFolderLock::Result::Failed);
  EXPECT_FALSE(error.empty());
}

}  // namespace
