#include <cctype>
#include <filesystem>
#include <string>

#include "engine/io/Localization.h"
#include "engine/io/StringTable.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {
namespace {

constexpr std::string_view kSeparator = "\n----\n";
constexpr int kMaxFiles = 8;

// A file name from the first line of a part: letters, digits, '_', '-' and '.' only, so that no
// input reaches outside the folder. A name ending in '/' makes a folder of that name.
std::string SafeName(std::string_view line, int index, bool& folder) {
  folder = !line.empty() && line.back() == '/';
  std::string name;
  for (char c : line) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.') name += c;
  }
  if (name.empty() || name == "." || name == "..") name = "T" + std::to_string(index) + ".json";
  return name;
}

}  // namespace

// A localisation folder: the input is split at "\n----\n" into files, each part's first line
// naming its file. A folder that fails to load must leave the loaded tables as they were.
int LocalizationFolder(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path folder = std::filesystem::path(ScratchFolder()) / "Localization";
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder);
  std::string_view rest = AsText(data, size);
  for (int index = 0; index < kMaxFiles && !rest.empty(); ++index) {
    const size_t cut = rest.find(kSeparator);
    const std::string_view part = rest.substr(0, cut);
    rest =
        cut == std::string_view::npos ? std::string_view() : rest.substr(cut + kSeparator.size());
    const size_t newline = part.find('\n');
    bool isFolder = false;
    const std::string name = SafeName(part.substr(0, newline), index, isFolder);
    if (isFolder) {
      std::filesystem::create_directories(folder / name, ignored);
      continue;
    }
    const std::string_view body =
        newline == std::string_view::npos ? std::string_view() : part.substr(newline + 1);
    WriteScratchFile("Localization/" + name, reinterpret_cast<const std::uint8_t*>(body.data()),
                     body.size());
  }

  eng::Localization::Clear();
  eng::StringTable sentinel("FuzzSentinel");
  sentinel.Set("kept", "原样");
  eng::Localization::SetTable(std::move(sentinel));
  std::string error;
  if (!eng::Localization::Load(folder.string(), &error)) {
    if (eng::Localization::Get("FuzzSentinel", "kept") != "原样")
      Fail("a folder that failed to load dropped the loaded tables");
    if (error.empty()) Fail("a failed load gave no reason");
  } else {
    eng::Localization::Get("T0", "title");
  }
  eng::Localization::Clear();
  return 0;
}

}  // namespace fuzz
