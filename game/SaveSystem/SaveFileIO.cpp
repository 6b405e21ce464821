#include "game/SaveSystem/SaveFileIO.h"

#include <exception>

#include "engine/core/Text.h"
#include "engine/io/File.h"
#include "engine/io/Paths.h"
#include "game/SaveSystem/SaveCryptoHelper.h"
#include "game/SaveSystem/SaveIdentityHelper.h"

namespace game {

namespace {

std::string ParentFolder(std::string_view path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash));
}

}  // namespace

std::string SaveFileIO::GetSaveFolder() {
  return eng::Paths::Combine(eng::Paths::PersistentDataPath(), kFolderName);
}

std::string SaveFileIO::GetSaveFilePath(std::string_view provider, std::string_view userId) {
  return eng::Paths::Combine(GetSaveFolder(),
                             SaveIdentityHelper::GetSaveFileName(provider, userId));
}

std::string SaveFileIO::GetTempFilePath(std::string_view savePath) {
  return std::string(savePath) + std::string(kTempSuffix);
}

bool SaveFileIO::TryWrite(const std::string& path, const GameSaveData& data, std::string& error) {
  error.clear();
  SaveEnvelopeData envelope;
  try {
    std::string payload = data.ToJsonText();
    envelope = SaveCryptoHelper::Encrypt(payload, data.account.bindingHash);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return TryWriteEnvelope(path, envelope, error);
}

bool SaveFileIO::TryWriteEnvelope(const std::string& path, const SaveEnvelopeData& envelope,
                                  std::string& error) {
  error.clear();
  if (path.empty()) {
    error = "save path is empty";
    return false;
  }
  std::string text;
  try {
    text = envelope.ToJsonText();
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  std::string folder = ParentFolder(path);
  if (!eng::Text::IsBlank(folder) && !eng::File::CreateDirectories(folder, &error)) return false;
  std::string temp = GetTempFilePath(path);
  // The temporary needs no atomic write of its own: the rename below puts it in place in one
  // step (a copy could leave half a file behind after a crash), and its folder flush makes the
  // new save durable.
  if (!eng::File::WriteAllTextFlushed(temp, text, /*withBom=*/true, &error)) return false;
  if (!eng::File::Move(temp, path, &error)) return false;
  eng::File::Delete(temp);
  return true;
}

SaveReadStatus SaveFileIO::TryReadEnvelope(const std::string& path,
                                           std::optional<SaveEnvelopeData>& out,
                                           std::string& error) {
  out.reset();
  error.clear();
  if (!eng::File::PathExists(path)) {  // a folder in its place fails the read below
    error = "Save file not found: " + path;
    return SaveReadStatus::NotFound;
  }
  std::string text;
  if (!eng::File::ReadAllText(path, text, &error)) return SaveReadStatus::Failed;
  try {
    out = SaveEnvelopeData::Parse(text);
  } catch (const std::exception& e) {
    error = e.what();
    return SaveReadStatus::Failed;
  }
  return SaveReadStatus::Ok;
}

SaveReadStatus SaveFileIO::TryRead(const std::string& path, std::string_view expectedBindingHash,
                                   GameSaveData& out, std::string& error) {
  std::optional<SaveEnvelopeData> envelope;
  SaveReadStatus status = TryReadEnvelope(path, envelope, error);
  if (status != SaveReadStatus::Ok) return status;

  std::string payload;
  if (!SaveCryptoHelper::TryDecrypt(envelope ? &*envelope : nullptr, payload, error)) {
    return SaveReadStatus::Failed;
  }
  // The envelope's hash is signed with the payload: a file written for another account is
  // refused by either of the two.
  if (envelope->accountBindingHash != expectedBindingHash) {
    error = "account binding mismatch.";
    return SaveReadStatus::WrongAccount;
  }
  try {
    std::optional<GameSaveData> data = GameSaveData::Parse(payload);
    if (!data) {
      error = "save data is empty.";
      return SaveReadStatus::Failed;
    }
    // The HMAC proves the file was written by this game, not for whom: the record says that.
    if (data->account.bindingHash != expectedBindingHash) {
      error = "account binding mismatch.";
      return SaveReadStatus::WrongAccount;
    }
    out = std::move(*data);
  } catch (const std::exception& e) {
    error = e.what();
    return SaveReadStatus::Failed;
  }
  return SaveReadStatus::Ok;
}

}  // namespace game
