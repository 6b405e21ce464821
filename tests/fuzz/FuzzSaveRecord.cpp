#include "engine/io/JsonError.h"
#include "game/SaveSystem/GameSaveData.h"
#include "game/SaveSystem/SaveCryptoHelper.h"
#include "game/SaveSystem/SaveFileIO.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

// The record inside a save, past the integrity check a random input never passes: parsed
// directly, and sealed for its account then read back the way a load reads it.
int SaveRecord(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = AsText(data, size);
  try {
    game::GameSaveData::Parse(text);
  } catch (const eng::JsonError&) {
  }
  const game::SaveEnvelopeData envelope = game::SaveCryptoHelper::Encrypt(text, "fuzz-account");
  const std::string path = ScratchFolder() + "/sealed.json";
  std::string error;
  if (!game::SaveFileIO::TryWriteEnvelope(path, envelope, error)) return 0;
  game::GameSaveData record;
  game::SaveFileIO::TryRead(path, "fuzz-account", record, error);
  return 0;
}

}  // namespace fuzz
