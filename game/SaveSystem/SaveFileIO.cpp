#include "game/SaveSystem/SaveFileIO.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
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

// Temporaries of this save left by processes that no longer run (killed while saving).
void RemoveTemporariesOfEndedProcesses(const std::string& savePath) {
  const std::string folder = ParentFolder(savePath);
  const std::string prefix = savePath + std::string(SaveFileIO::kTempSuffix) + ".";
  for (const std::string& file : eng::File::ListFiles(folder, {}, false)) {
    if (!file.starts_with(prefix)) continue;
    const std::string_view digits = std::string_view(file).substr(prefix.size());
    long pid = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (ec != std::errc() || end != digits.data() + digits.size() || pid <= 0) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) eng::File::Delete(file);
  }
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// The file text written to the temporary, flushed and renamed over the save.
bool WriteSaveText(const std::string& path, std::string_view text, std::string& error) {
  if (path.empty()) {
    error = "save path is empty";
    return false;
  }
  std::string folder = ParentFolder(path);
  if (!eng::Text::IsBlank(folder) && !eng::File::CreateDirectories(folder, &error)) return false;
  RemoveTemporariesOfEndedProcesses(path);
  std::string temp = SaveFileIO::GetTempFilePath(path);
  // The temporary needs no atomic write of its own: the rename below puts it in place in one
  // step (a copy could leave half a file behind after a crash), and its folder flush makes the
  // new save durable.
  if (!eng::File::WriteAllTextFlushed(temp, text, /*withBom=*/true, &error)) return false;
  return eng::File::Move(temp, path, &error);  // the temporary is gone once moved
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
  return std::string(savePath) + std::string(kTempSuffix) + "." + std::to_string(::getpid());
}

bool SaveFileIO::MoveAsideUnreadable(const std::string& path, std::string& movedTo,
                                     std::string& error) {
  error.clear();
  return eng::File::MoveAside(path, path + std::string(kUnreadableSuffix) + UtcStamp(), movedTo,
                              &error);
}

bool SaveFileIO::TryWrite(const std::string& path, const GameSaveData& data, std::string& error) {
  error.clear();
  std::string text;
  try {
    text = SaveCryptoHelper::EncryptToText(data.ToJsonText(), data.account.bindingHash);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return WriteSaveText(path, text, error);
}

bool SaveFileIO::TryWriteEnvelope(const std::string& path, const SaveEnvelopeData& envelope,
                                  std::string& error) {
  error.clear();
  std::string text;
  try {
    text = envelope.ToJsonText();
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return WriteSaveText(path, text, error);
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
  if (!eng::File::ReadAllText(path, text, &error, kMaxSaveBytes)) return SaveReadStatus::Unreadable;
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

std::optional<SaveAccountData> SaveFileIO::TryReadAccount(const std::string& path) {
  std::optional<SaveEnvelopeData> envelope;
  std::string error, payload;
  if (TryReadEnvelope(path, envelope, error) != SaveReadStatus::Ok || !envelope ||
      !SaveCryptoHelper::TryDecrypt(&*envelope, payload, error)) {
    return std::nullopt;
  }
  try {
    std::optional<GameSaveData> data = GameSaveData::Parse(payload);
    if (!data) return std::nullopt;
    const SaveAccountData& account = data->account;
    const std::string_view name = std::string_view(path).substr(path.find_last_of('/') + 1);
    if (account.bindingHash !=
            SaveIdentityHelper::GetAccountBindingHash(account.provider, account.userId) ||
        name != SaveIdentityHelper::GetSaveFileName(account.provider, account.userId)) {
      return std::nullopt;
    }
    return account;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace game
