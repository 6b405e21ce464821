#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/SaveSystem/GameSaveData.h"
#include "game/SaveSystem/SaveEnvelopeData.h"

namespace game {

// WrongAccount: the file decrypted but its record belongs to another account.
enum class SaveReadStatus { Ok, NotFound, Failed, WrongAccount };

// Where save files live, and how one is written and read. Nothing here throws: failures come
// back as an error text ready to follow "Save failed: " or "Load failed: ".
class SaveFileIO {
 public:
  static constexpr std::string_view kFolderName = "saves";
  static constexpr std::string_view kTempSuffix = ".tmp";

  // "saves" inside the persistent data folder.
  static std::string GetSaveFolder();
  static std::string GetSaveFilePath(std::string_view provider, std::string_view userId);
  static std::string GetTempFilePath(std::string_view savePath);

  // Serialises the record, encrypts it for its account.bindingHash and writes the envelope.
  static bool TryWrite(const std::string& path, const GameSaveData& data, std::string& error);
  // Writes the envelope to path + ".tmp" (byte-order mark, flushed to disk), then renames it over
  // the save, so a crash leaves the old save or the new one and a failed step leaves the old
  // save untouched (a temporary file may remain; the next save replaces it).
  static bool TryWriteEnvelope(const std::string& path, const SaveEnvelopeData& envelope,
                               std::string& error);

  // Reads, checks, decrypts and parses a save file, and hands the record back only when the
  // envelope's signed accountBindingHash and the record's account.bindingHash both equal
  // expectedBindingHash exactly: a save copied to another account's
  // path is refused (WrongAccount, "account binding mismatch."). This is the only way to read a
  // save file, so no reader can skip that check. Failed with the decrypt texts ("Save integrity
  // check failed." ...), "save data is empty." for a payload without a record, or the reading or
  // parsing error. `out` changes only on Ok.
  static SaveReadStatus TryRead(const std::string& path, std::string_view expectedBindingHash,
                                GameSaveData& out, std::string& error);

 private:
  // Reads and parses the envelope only; `out` stays empty for a text that holds none.
  static SaveReadStatus TryReadEnvelope(const std::string& path,
                                        std::optional<SaveEnvelopeData>& out, std::string& error);
};

}  // namespace game
