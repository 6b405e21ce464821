#include "engine/io/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

bool ReadRaw(const std::string& path, std::string& out, std::string* error) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return Fail(error, path + ": is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, path + ": cannot open: " + Errno(errno));
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Fail(error, path + ": read failed");
  out = std::move(data);
  return true;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;  // best effort: not every file system allows it
  ::fsync(fd);
  ::close(fd);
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
  std::string tempName = (folder / ("." + target.filename().string() + ".tmp.XXXXXX")).string();
  std::vector<char> tempBuffer(tempName.begin(), tempName.end());
  tempBuffer.push_back('\0');

  int fd = Injected("open") ? -1 : ::mkstemp(tempBuffer.data());
  if (fd < 0) return Fail(error, path + ": cannot create temporary file: " + Errno(errno));
  const std::string temp(tempBuffer.data());
  auto abandon = [&](std::string text) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return Fail(error, path + ": " + text);
  };

  // Keep the permissions of the file being replaced; new files stay owner-only (mkstemp).
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

  if (Injected("write") || !WriteAll(fd, head.data(), head.size()) ||
      !WriteAll(fd, body.data(), body.size())) {
    return abandon("write failed: " + Errno(errno));
  }
  if (Injected("sync") || ::fsync(fd) != 0) return abandon("flush failed: " + Errno(errno));
  int closeResult = ::close(fd);
  fd = -1;
  if (closeResult != 0) return abandon("close failed: " + Errno(errno));
  if (Injected("rename") || ::rename(temp.c_str(), path.c_str()) != 0) {
    return abandon("cannot replace file: " + Errno(errno));
  }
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

bool File::ReadAllText(const std::string& path, std::string& out, std::string* error) {
  std::string data;
  if (!ReadRaw(path, data, error)) return false;
  if (data.compare(0, kBom.size(), kBom) == 0) data.erase(0, kBom.size());
  out = std::move(data);
  return true;
}

bool File::ReadAllBytes(const std::string& path, Bytes& out, std::string* error) {
  std::string data;
  if (!ReadRaw(path, data, error)) return false;
  out.assign(data.begin(), data.end());
  return true;
}

bool File::WriteAllText(const std::string& path, std::string_view text, bool withBom,
                        std::string* error) {
  return AtomicWrite(path, withBom ? kBom : std::string_view(), text, error);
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
  if (::rename(from.c_str(), to.c_str()) == 0) {
    // Make the new name durable, so a crash right after a move cannot bring the old file back.
    SyncFolder(folder);
    return true;
  }
  if (errno != EXDEV) return Fail(error, from + ": cannot move to " + to + ": " + Errno(errno));
  // Across file systems: copy atomically, then remove the source.
  if (!Copy(from, to, true, error)) return false;
  return Delete(from, error);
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
