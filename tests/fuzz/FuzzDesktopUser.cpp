#include <filesystem>
#include <regex>
#include <string>
#include <system_error>

#include "engine/io/File.h"
#include "engine/io/Paths.h"
#include "game/Platform/Implementations/DesktopStoreLoginSdk.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

// The desktop store stand-in's player id file: whatever it holds, the local player gets a
// well-formed id, and the file holds that id afterwards (so the same save comes back). A file
// that is replaced is first kept aside as it was.
int DesktopUser(const std::uint8_t* data, std::size_t size) {
  static const std::regex kHex("[0-9a-f]{32}");
  std::error_code ignored;
  std::filesystem::remove_all(ScratchFolder() + "/desktop", ignored);
  eng::Paths::SetPersistentDataPath(ScratchFolder() + "/desktop");
  const std::string path =
      WriteScratchFile(std::string("desktop/") + game::DesktopStoreLoginSdk::kFolder + "/" +
                           game::DesktopStoreLoginSdk::kFile,
                       data, size);
  const game::DesktopStoreLoginSdk sdk;
  const std::string first = sdk.LocalUser().userId;
  if (!std::regex_match(first, kHex)) Fail("a malformed local user id");
  if (sdk.LocalUser().userId != first) Fail("the local user id did not stay the same");

  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto bytesOf = [](const std::string& file) {
    eng::Bytes bytes;
    eng::File::ReadAllBytes(file, bytes);
    return std::string(bytes.begin(), bytes.end());
  };
  if (bytesOf(path) != input) {
    bool kept = false;
    for (const std::string& file :
         eng::File::ListFiles(std::filesystem::path(path).parent_path().string(), {}, false))
      kept = kept || (file.find(".unreadable-") != std::string::npos && bytesOf(file) == input);
    if (!kept) Fail("a replaced player id file was not kept aside");
  }
  eng::Paths::ResetPersistentDataPath();
  return 0;
}

}  // namespace fuzz
