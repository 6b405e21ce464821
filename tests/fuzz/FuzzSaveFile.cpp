#include "game/SaveSystem/SaveFileIO.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

// A save file as found on disk: byte-order mark, envelope, integrity check, decryption, record.
int SaveFile(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteScratchFile("save.json", data, size);
  game::GameSaveData record;
  std::string error;
  game::SaveFileIO::TryRead(path, "fuzz-account", record, error);
  return 0;
}

}  // namespace fuzz
