/*
 * Lists the fuzz targets and gives them a scratch folder for readers that take a path. The
 * folder's TestDir is made on first use and kept for the process, and the write and remove
 * functions both go through ScratchFolder to find it.
 */
#include "tests/fuzz/FuzzTargets.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/TestDir.h"

namespace fuzz {

std::span<const Target> Targets() {
  static const std::array<Target, 12> targets{{
      {"save_file", &SaveFile, nullptr, nullptr},
      {"save_record", &SaveRecord, nullptr, nullptr},
      {"json", &Json, nullptr, nullptr},
      {"asset_file", &AssetFile, nullptr, nullptr},
      {"string_table", &StringTable, nullptr, nullptr},
      {"theme", &Theme, nullptr, nullptr},
      {"rich_text", &RichText, nullptr, nullptr},
      {"save_restore", &SaveRestore, &SaveRestoreInit, &SaveRestoreShutdown},
      {"audio_settings", &AudioSettings, &AudioSettingsInit, &AudioSettingsShutdown},
      {"localization", &LocalizationFolder, nullptr, nullptr},
      {"desktop_user", &DesktopUser, nullptr, nullptr},
      {"audio_clip", &AudioClip, nullptr, nullptr},
  }};
  return targets;
}

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

std::string ScratchFolder() {
  static const TestDir folder("squad-fuzz");
  // Run on each call, because RemoveScratchFolder may have deleted the folder since the last one.
  std::filesystem::create_directories(folder.Path());
  return folder.Path();
}

void RemoveScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchFolder(), ignored);
}

std::string WriteScratchFile(std::string_view name, const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchFolder() + "/" + std::string(name);
  // A name with a folder in it, such as "a/b.json", needs that folder first.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Truncated, so a shorter input leaves no tail of a longer one before it. The stream closes on
  // return, before the caller opens the path.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

}  // namespace fuzz
