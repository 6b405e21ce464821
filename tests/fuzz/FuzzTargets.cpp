#include "tests/fuzz/FuzzTargets.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

namespace fuzz {

std::span<const Target> Targets() {
  static const std::array<Target, 7> targets{{
      {"save_file", &SaveFile},
      {"save_record", &SaveRecord},
      {"json", &Json},
      {"asset_file", &AssetFile},
      {"string_table", &StringTable},
      {"theme", &Theme},
      {"rich_text", &RichText},
  }};
  return targets;
}

std::string ScratchFolder() {
  static const std::string folder =
      (std::filesystem::temp_directory_path() / ("squad-fuzz-" + std::to_string(::getpid())))
          .string();
  std::filesystem::create_directories(folder);
  return folder;
}

void RemoveScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchFolder(), ignored);
}

std::string WriteScratchFile(std::string_view name, const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchFolder() + "/" + std::string(name);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

}  // namespace fuzz
