#include <regex>
#include <string>

#include "engine/io/File.h"
#include "engine/io/Paths.h"
#include "game/Platform/Implementations/DesktopStoreLoginSdk.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

// The desktop store stand-in's player id file: whatever it holds, the local player gets a
// well-formed id, and the file holds that id afterwards (so the same save comes back).
int DesktopUser(const std::uint8_t* data, std::size_t size) {
  static const std::regex kHex("[0-9a-f]{32}");
  eng::Paths::SetPersistentDataPath(ScratchFolder() + "/desktop");
  const std::string path =
      WriteScratchFile(std::string("desktop/") + game::DesktopStoreLoginSdk::kFolder + "/" +
                           game::DesktopStoreLoginSdk::kFile,
                       data, size);
  const game::DesktopStoreLoginSdk sdk;
  const std::string first = sdk.LocalUser().userId;
  if (!std::regex_match(first, kHex)) Fail("a malformed local user id");
  if (sdk.LocalUser().userId != first) Fail("the local user id did not stay the same");
  eng::Paths::ResetPersistentDataPath();
  return 0;
}

}  // namespace fuzz
