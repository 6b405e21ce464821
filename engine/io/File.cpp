#include "engine/io/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}

File::WriteFaultHook& Hook() {
  static File::WriteFaultHook hook;
  return hook;
}

bool Injected(std::string_view step) {
  std::lock_guard lock(HookMutex());
  if (!Hook() || !Hook()(step)) return false;
  errno = EIO;
  return true;
}

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

std::string Errno(int code) { return std::strerror(code); }

// Only a regular file is read (a pipe or a device would block or never end), and never more than
// `maxBytes`: the size is checked before reading and again while reading, as a file can grow.
bool ReadRaw(const std::string& path, std::string& out, std::string* error, std::size_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail(error, path + ": cannot open: " + Errno(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int code = errno;
    ::close(fd);
    return Fail(error, path + ": cannot read: " + Errno(code));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return Fail(error,
                path + (S_ISDIR(info.st_mode) ? ": is a folder" : ": is not a regular file"));
  }
  const auto tooLarge = [&] {
    ::close(fd);
    return Fail(error, path + ": larger than " + std::to_string(maxBytes) + " bytes");
  };
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();
  // One byte more than the size tells a file that grew since.
  std::string data(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t size = 0;
  for (;;) {
    if (size == data.size()) data.resize(size * 2);
    const ssize_t n = ::read(fd, data.data() + size, data.size() - size);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      ::close(fd);
      return Fail(error, path + ": read failed: " + Errno(code));
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
    if (size > maxBytes) return tooLarge();
  }
  ::close(fd);
  data.resize(size);
  out = std::move(data);
  return true;
}

// The head and the body in one call where the system takes them whole (a save's mark and text).
bool WriteAll(int fd, std::string_view head, std::string_view body) {
  iovec parts[2] = {{const_cast<char*>(head.data()), head.size()},
                    {const_cast<char*>(body.data()), body.size()}};
  iovec* part = parts;
  int count = 2;
  while (count > 0) {
    if (part->iov_len == 0) {
      ++part;
      --count;
      continue;
    }
    const ssize_t n = ::writev(fd, part, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    auto done = static_cast<size_t>(n);
    while (count > 0 && done >= part->iov_len) {
      done -= part->iov_len;
      ++part;
      --count;
    }
    if (count > 0) {
      part->iov_base = static_cast<char*>(part->iov_base) + done;
      part->iov_len -= done;
    }
  }
  return true;
}

void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;  // best effort: not every file system allows it
  ::fsync(fd);
  ::close(fd);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// mkstemp's temporaries are the prefix and six letters or digits.
bool IsTemporaryOf(std::string_view name, std::string_view prefix) {
  constexpr std::size_t kSuffix = 6;
  if (name.size() != prefix.size() + kSuffix || name.substr(0, prefix.size()) != prefix) {
    return false;
  }
  return std::all_of(
      name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      });
}

// Removes the temporaries of one target that a killed write left behind. A write in progress
// holds a lock on its temporary, so only abandoned ones go; anything that is not a plain file of
// exactly that name (links, folders, other targets' temporaries) stays.
void ClearStaleTemporaries(const fs::path& folder, std::string_view prefix) {
  std::vector<std::string> candidates;
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (IsTemporaryOf(it->path().filename().string(), prefix)) {
      candidates.push_back(it->path().string());
    }
  }
  for (const std::string& candidate : candidates) {
    struct stat seen {};
    if (::lstat(candidate.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode)) continue;
    const int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat now {};
    if (::fstat(fd, &opened) == 0 && SameFile(seen, opened) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(candidate.c_str(), &now) == 0 &&
        SameFile(now, opened)) {
      ::unlink(candidate.c_str());
    }
    ::close(fd);
  }
}

// Creates and locks a fresh temporary for the target; -1 with errno set on failure. The lock
// tells other writers of the same target that this one is alive; should one of them clear the
// file between its creation and the lock, a new one is made.
int CreateLockedTemporary(const std::string& pattern, std::string& created) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = Injected("open") ? -1 : ::mkstemp(buffer.data());
    if (fd < 0) return -1;
    created = buffer.data();
    // Best effort: where the file system has no locks, a write still works.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && ::lstat(created.c_str(), &named) == 0 &&
        SameFile(opened, named)) {
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

bool AtomicWrite(const std::string& path, std::string_view head, std::string_view body,
                 std::string* error) {
  if (path.empty()) return Fail(error, "empty file path");
  fs::path target(path);
  fs::path folder = target.parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) return Fail(error, path + ": cannot create folder: " + ec.message());
  }
  const std::string prefix = "." + target.filename().string() + ".tmp.";
  ClearStaleTemporaries(folder, prefix);

  std::string temp;
  int fd = CreateLockedTemporary((folder / (prefix + "XXXXXX")).string(), temp);
  if (fd < 0) return Fail(error, path + ": cannot create temporary file: " + Errno(errno));
  auto abandon = [&](std::string text) {
    ::unlink(temp.c_str());
    if (fd >= 0) ::close(fd);
    return Fail(error, path + ": " + text);
  };

  // Keep the permissions of the file being replaced; new files stay owner-only (mkstemp).
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

  if (Injected("write") || !WriteAll(fd, head, body)) {
    return abandon("write failed: " + Errno(errno));
  }
  if (Injected("sync") || ::fsync(fd) != 0) return abandon("flush failed: " + Errno(errno));
  // Renamed while still open and locked, so no other writer takes it for abandoned; the data is
  // already flushed, so closing afterwards cannot lose it.
  if (Injected("rename") || ::rename(temp.c_str(), path.c_str()) != 0) {
    return abandon("cannot replace file: " + Errno(errno));
  }
  ::close(fd);
  SyncFolder(folder);
  return true;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

bool File::Exists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool File::DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool File::PathExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;  // a link counts, wherever it points
}

bool File::ReadAllText(const std::string& path, std::string& out, std::string* error,
                       std::size_t maxBytes) {
  std::string data;
  if (!ReadRaw(path, data, error, maxBytes)) return false;
  if (data.compare(0, kBom.size(), kBom) == 0) data.erase(0, kBom.size());
  out = std::move(data);
  return true;
}

bool File::ReadAllBytes(const std::string& path, Bytes& out, std::string* error,
                        std::size_t maxBytes) {
  std::string data;
  if (!ReadRaw(path, data, error, maxBytes)) return false;
  out.assign(data.begin(), data.end());
  return true;
}

bool File::WriteAllText(const std::string& path, std::string_view text, bool withBom,
                        std::string* error) {
  return AtomicWrite(path, withBom ? kBom : std::string_view(), text, error);
}

bool File::WriteAllTextFlushed(const std::string& path, std::string_view text, bool withBom,
                               std::string* error) {
  if (path.empty()) return Fail(error, "empty file path");
  // A link in its place would send the data elsewhere: it goes, and a plain file is made.
  struct stat existing {};
  if (::lstat(path.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode)) ::unlink(path.c_str());
  const int fd =
      Injected("open")
          ? -1
          : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Fail(error, path + ": cannot open for writing: " + Errno(errno));
  const std::string_view head = withBom ? kBom : std::string_view();
  if (Injected("write") || !WriteAll(fd, head, text)) {
    const int code = errno;
    ::close(fd);
    return Fail(error, path + ": write failed: " + Errno(code));
  }
  if (Injected("sync") || ::fsync(fd) != 0) {
    const int code = errno;
    ::close(fd);
    return Fail(error, path + ": flush failed: " + Errno(code));
  }
  if (::close(fd) != 0) return Fail(error, path + ": close failed: " + Errno(errno));
  return true;
}

bool File::WriteAllBytes(const std::string& path, ByteView bytes, std::string* error) {
  std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return AtomicWrite(path, {}, view, error);
}

bool File::LastWriteTime(const std::string& path, std::chrono::system_clock::time_point& out,
                         std::string* error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Fail(error, path + ": " + Errno(errno));
  if (!S_ISREG(info.st_mode)) return Fail(error, path + ": not a file");
  auto since =
      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
  out = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
  return true;
}

bool File::Delete(const std::string& path, std::string* error) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return Fail(error, path + ": is a folder");
  fs::remove(path, ec);
  if (ec) return Fail(error, path + ": cannot delete: " + ec.message());
  return true;
}

bool File::Copy(const std::string& from, const std::string& to, bool overwrite,
                std::string* error) {
  Bytes data;
  if (!ReadAllBytes(from, data, error)) return false;
  std::error_code ec;
  if (!overwrite && fs::exists(to, ec)) return Fail(error, to + ": already exists");
  return WriteAllBytes(to, data, error);
}

bool File::Move(const std::string& from, const std::string& to, std::string* error) {
  if (!Exists(from)) return Fail(error, from + ": no such file");
  std::error_code ec;
  fs::path folder = fs::path(to).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (!Injected("rename") && ::rename(from.c_str(), to.c_str()) == 0) {
    // Make the new name durable, so a crash right after a move cannot bring the old file back.
    SyncFolder(folder);
    return true;
  }
  if (errno != EXDEV) return Fail(error, from + ": cannot move to " + to + ": " + Errno(errno));
  // Across file systems: copy atomically, then remove the source.
  if (!Copy(from, to, true, error)) return false;
  return Delete(from, error);
}

bool File::MoveAside(const std::string& path, const std::string& to, std::string& movedTo,
                     std::string* error) {
  for (int attempt = 1; attempt <= 100; ++attempt) {
    const std::string candidate = attempt == 1 ? to : to + "-" + std::to_string(attempt);
    if (Injected("rename")) return Fail(error, path + ": cannot move aside: " + Errno(errno));
    int result = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // No such rename on this file system: a hard link refuses an existing name as well.
      struct stat info {};
      if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        result = ::link(path.c_str(), candidate.c_str());
        if (result == 0) ::unlink(path.c_str());
      } else if (!PathExists(candidate)) {
        result = ::rename(path.c_str(), candidate.c_str());
      } else {
        errno = EEXIST;
      }
    }
    if (result == 0) {
      SyncFolder(fs::path(path).parent_path());
      movedTo = candidate;
      return true;
    }
    if (errno != EEXIST) return Fail(error, path + ": cannot move aside: " + Errno(errno));
  }
  return Fail(error, path + ": cannot move aside: every name is taken");
}

bool File::CreateDirectories(const std::string& path, std::string* error) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  fs::create_directories(path, ec);
  if (ec || !fs::is_directory(path)) {
    return Fail(error, path + ": cannot create folder: " + (ec ? ec.message() : "not a folder"));
  }
  return true;
}

std::vector<std::string> File::ListFiles(const std::string& dir, std::string_view extension,
                                         bool recursive) {
  std::string suffix;
  if (!extension.empty()) {
    if (extension.front() != '.') suffix = ".";
    suffix += extension;
  }
  std::vector<std::string> files;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return files;
  auto consider = [&](const fs::directory_entry& entry) {
    std::error_code e;
    if (!entry.is_regular_file(e)) return;
    std::string name = entry.path().filename().string();
    if (!suffix.empty() && !EndsWith(name, suffix)) return;
    files.push_back(entry.path().generic_string());
  };
  if (recursive) {
    for (fs::recursive_directory_iterator
             it(dir, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
      consider(*it);
    }
  } else {
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) consider(*it);
  }
  std::sort(files.begin(), files.end());
  return files;
}

void File::SetWriteFaultHookForTests(WriteFaultHook hook) {
  std::lock_guard lock(HookMutex());
  Hook() = std::move(hook);
}

}  // namespace eng
