#pragma once

#include <string>

namespace eng {

// An exclusive lock on a data folder, held while the object lives (and released by the system
// when the process ends, however it ends), so that two games never read and write one folder.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = ".lock";

  enum class Result { Acquired, HeldByAnother, Failed };

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Creates the folder and its lock file when missing. HeldByAnother when another process (or
  // another lock object) has it; Failed with a reason when the lock file cannot be made.
  Result Acquire(const std::string& folder, std::string* error = nullptr);
  bool Held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace eng
