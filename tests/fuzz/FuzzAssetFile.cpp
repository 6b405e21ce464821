#include "engine/io/AssetDatabase.h"
#include "game/Scene/GameAssetTypes.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

// One authored data file, read with every asset type the game registers.
int AssetFile(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteScratchFile("assets/Data.json", data, size);
  eng::AssetDatabase database;
  game::RegisterGameAssetTypes(database);
  std::string error;
  database.LoadFolder(ScratchFolder() + "/assets", &error);
  return 0;
}

}  // namespace fuzz
