/*
 * Takes an advisory flock on a file inside the folder and keeps the open descriptor in fd_, which
 * holds the lock until Release or the destructor closes it.
 */
#include "engine/io/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/io/File.h"
#include "engine/io/Paths.h"

namespace eng {

DataFolderLock::~DataFolderLock() { Release(); }

DataFolderLock::Result DataFolderLock::Acquire(const std::string& folder, std::string* error) {
  // Without this, locking the same folder again would conflict with this object's own descriptor.
  Release();
  const auto fail = [&](Result result, const std::string& text) {
    if (error) *error = text;
    return result;
  };
  std::string reason;
  if (!File::CreateDirectories(folder, &reason)) return fail(Result::Failed, reason);
  const std::string path = Paths::Combine(folder, kFileName);
  // Close-on-exec stops a launched program from inheriting the descriptor and keeping the lock
  // alive.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return fail(Result::Failed, path + ": " + std::strerror(errno));
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // Saved first, as close may change errno.
    const int code = errno;
    ::close(fd);
    if (code == EWOULDBLOCK)
      return fail(Result::HeldByAnother, folder + " is in use by another game");
    return fail(Result::Failed, path + ": " + std::strerror(code));
  }
  fd_ = fd;
  return Result::Acquired;
}

void DataFolderLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor drops the lock
  // A second Release must not close a reused descriptor number.
  fd_ = -1;
}

}  // namespace eng
