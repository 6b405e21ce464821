/*
 * Settles where the player's files and the shipped data live, and joins path parts. Each folder
 * has a slot guarded by one mutex, and an empty slot means "not set", so setting an empty path
 * acts as a reset. The persistent path is chosen once and kept in its slot, while the data path is
 * worked out again on each call unless SetDataPath filled its slot.
 */
#include "engine/io/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"
#include "squad/BuildPaths.h"

namespace eng {

namespace {

std::mutex& PathMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& PersistentSlot() {
  static std::string path;
  return path;
}

std::string& DataSlot() {
  static std::string path;
  return path;
}

// An unset variable and an empty one look the same to the callers, which then try their next
// choice.
std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string ExecutableDir() {
  std::error_code ec;
  // Where this link cannot be read the result is empty, and DataPath ends at the relative "data".
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  return exe.parent_path().string();
}

// A per-user folder when nothing was set: a shared temp folder would let other local users
// plant or read the player's files.
std::string DefaultPersistentPath() {
  std::string base = EnvOrEmpty("XDG_DATA_HOME");
  if (base.empty()) {
    std::string home = EnvOrEmpty("HOME");
    if (!home.empty()) base = home + "/.local/share";
  }
  if (base.empty()) {
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    base = ec ? std::string("/tmp") : temp.string();
  }
  return base + "/SquadExpedition";
}

}  // namespace

std::string Paths::PersistentDataPath() {
  std::string path;
  {
    std::lock_guard lock(PathMutex());
    if (PersistentSlot().empty()) {
      std::string env = EnvOrEmpty("SQUAD_DATA_DIR");
      if (!env.empty()) {
        // The choice is stored, so later changes to the environment have no effect until the slot
        // is cleared.
        PersistentSlot() = env;
      } else {
        PersistentSlot() = DefaultPersistentPath();
      }
    }
    // Copied under the lock, so the folder creation and logging below run without holding it.
    path = PersistentSlot();
  }
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // A failure is only logged; the caller still gets the path and cannot assume the folder exists.
  if (ec) Log::Warning("Paths: cannot create persistent data folder: " + ec.message());
  return path;
}

void Paths::SetPersistentDataPath(std::string path) {
  std::lock_guard lock(PathMutex());
  PersistentSlot() = std::move(path);
}

bool Paths::InitFromEnvironment() {
  std::string env = EnvOrEmpty("SQUAD_DATA_DIR");
  if (env.empty()) return false;
  // Replaces a path set earlier. The setter takes the non-recursive mutex itself, so it must not
  // be held here.
  SetPersistentDataPath(env);
  return true;
}

void Paths::ResetPersistentDataPath() {
  std::lock_guard lock(PathMutex());
  PersistentSlot().clear();
}

std::string Paths::DataPath() {
  {
    std::lock_guard lock(PathMutex());
    if (!DataSlot().empty()) return DataSlot();
  }
  std::string env = EnvOrEmpty("SQUAD_ASSET_DIR");
  if (!env.empty()) return env;
  {
    std::error_code ec;
    if (std::filesystem::is_directory(squad::buildpaths::kSourceDataDir, ec)) return squad::buildpaths::kSourceDataDir;
  }
  std::string exeDir = ExecutableDir();
  if (!exeDir.empty()) return Combine(exeDir, "data");
  return "data";
}

void Paths::SetDataPath(std::string path) {
  std::lock_guard lock(PathMutex());
  DataSlot() = std::move(path);
}

void Paths::ResetDataPath() {
  std::lock_guard lock(PathMutex());
  DataSlot().clear();
}

std::string Paths::Combine(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  if (b.front() == '/') return std::string(b);
  std::string result(a);
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  // Only a root keeps its slash after the trimming: "/" and "x" give "/x", "a//" and "b" give
  // "a/b".
  if (result.back() != '/') result += '/';
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  result += b;
  return result;
}

}  // namespace eng
