#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "game/SaveSystem/GameSaveData.h"
#include "game/SaveSystem/SaveEnvelopeData.h"

namespace game {

// Unreadable: something is at the path but it cannot be read (no permission, not a regular
// file, too large). Failed: it was read but is not a whole, signed save. WrongAccount: the file
// decrypted but its record belongs to another account.
enum class SaveReadStatus { Ok, NotFound, Unreadable, Failed, WrongAccount };

// Where save files live, and how one is written and read. Nothing here throws: failures come
// back as an error text ready to follow "Save failed: " or "Load failed: ".
class SaveFileIO {
 public:
  static constexpr std::string_view kFolderName = "saves";
  static constexpr std::string_view kTempSuffix = ".tmp";
  static constexpr std::string_view kUnreadableSuffix = ".unreadable-";
  // Far above the largest game the limits allow; a larger file is refused unread.
  static constexpr std::size_t kMaxSaveBytes = 64u * 1024 * 1024;

  // "saves" inside the persistent data folder.
  static std::string GetSaveFolder();
  static std::string GetSaveFilePath(std::string_view provider, std::string_view userId);
  // The save's temporary for this process: path + ".tmp." + process id, so two games never
  // write one temporary.
  static std::string GetTempFilePath(std::string_view savePath);

  // Renames a player file that does not load to path + ".unreadable-" + the UTC time
  // ("20261227T081500Z"; "-2", "-3" ... after it when taken), so the next write cannot replace
  // it. `movedTo` gets the new path.
  static bool MoveAsideUnreadable(const std::string& path, std::string& movedTo,
                                  std::string& error);

  // Serialises the record, encrypts it for its account.bindingHash and writes the envelope.
  static bool TryWrite(const std::string& path, const GameSaveData& data, std::string& error);
  // Writes the envelope to the temporary (byte-order mark, flushed to disk), then renames it over
  // the save, so a crash leaves the old save or the new one and a failed step leaves the old
  // save untouched (a temporary file may remain; the next save of this process replaces it, and
  // those of processes that have ended are removed).
  static bool TryWriteEnvelope(const std::string& path, const SaveEnvelopeData& envelope,
                               std::string& error);

  // Reads, checks, decrypts and parses a save file, and hands the record back only when the
  // envelope's signed accountBindingHash and the record's account.bindingHash both equal
  // expectedBindingHash exactly: a save copied to another account's
  // path is refused (WrongAccount, "account binding mismatch."). This is the only way to read a
  // save file, so no reader can skip that check. Unreadable with the reading error; Failed with
  // the decrypt texts ("Save integrity check failed." ...), "save data is empty." for a payload
  // without a record, or the parsing error. `out` changes only on Ok.
  static SaveReadStatus TryRead(const std::string& path, std::string_view expectedBindingHash,
                                GameSaveData& out, std::string& error);

  // The account of a save that reads and checks and lies at its account's path; nothing for any
  // other file. Finds whose saves a folder holds when nothing else says so.
  static std::optional<SaveAccountData> TryReadAccount(const std::string& path);

 private:
  // Reads and parses the envelope only; `out` stays empty for a text that holds none.
  static SaveReadStatus TryReadEnvelope(const std::string& path,
                                        std::optional<SaveEnvelopeData>& out, std::string& error);
};

}  // namespace game
