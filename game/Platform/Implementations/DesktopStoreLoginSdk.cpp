/*
 * Provides a login for the desktop build from a user id kept in a local file. Login asks LocalUser
 * for the user, adds a fresh random access token, stores the result and tells the listener.
 * LocalUser takes the id from the file if it can, else from the newest matching save, else makes a
 * random one, and then tries to write it back so the next start finds it. File trouble is logged
 * and does not stop the login.
 */
#include "game/Platform/Implementations/DesktopStoreLoginSdk.h"

#include <chrono>
#include <regex>

#include "engine/core/Log.h"
#include "engine/io/Crypto.h"
#include "engine/io/File.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "game/Platform/LoginChannelIds.h"
#include "game/SaveSystem/SaveFileIO.h"

namespace game {
namespace {

// The whole string must match, so a longer id or one with upper-case digits is rejected.
bool IsUserId(const std::string& id) {
  static const std::regex kHex("[0-9a-f]{32}");
  return std::regex_match(id, kHex);
}

// On failure the error holds the reason, from the file read, from the parser or from the check
// below.
std::optional<std::string> ReadUserId(const std::string& path, std::string& error) {
  std::string text;
  eng::Json json;
  if (!eng::File::ReadAllText(path, text, &error, DesktopStoreLoginSdk::kMaxFileBytes) ||
      !eng::JsonParse(text, json, &error))
    return std::nullopt;
  if (json.is_object() && json.contains("userId") && json["userId"].is_string() &&
      IsUserId(json["userId"].get<std::string>()))
    return json["userId"].get<std::string>();
  error = "no user id of 32 hex digits";
  return std::nullopt;
}

}  // namespace

void DesktopStoreLoginSdk::Initialize(const std::string&, Orientation,
                                      std::shared_ptr<InitListener> listener) {
  // There is nothing to set up, so success is reported within the call itself.
  if (listener) listener->OnSucceed();
}

StoreLoginUser DesktopStoreLoginSdk::LocalUser() const {
  const std::string folder = eng::Paths::Combine(eng::Paths::PersistentDataPath(), kFolder);
  const std::string path = eng::Paths::Combine(folder, kFile);
  StoreLoginUser user;
  user.nickname = "本地玩家";
  bool store = true;  // false while a damaged file could not be moved out of the way
  if (eng::File::PathExists(path)) {
    std::string error;
    if (std::optional<std::string> id = ReadUserId(path, error)) {
      user.userId = *id;
      return user;
    }
    eng::Log::Warning("[DesktopStoreLoginSdk] unreadable local user file " + path + ": " + error);
    std::string movedTo;
    // The damaged file is moved away before a new one is written to the same path, so its content
    // is kept.
    if (SaveFileIO::MoveAsideUnreadable(path, movedTo, error)) {
      eng::Log::Warning("[DesktopStoreLoginSdk] the unreadable file was kept as " + movedTo);
    } else {
      eng::Log::Error("[DesktopStoreLoginSdk] the unreadable file stays: " + error);
      store = false;
    }
  }
  // Also reached when there is no file at all; saves are tried before a new id is made, so the
  // player keeps the id those saves carry.
  if (std::optional<std::string> recovered = RecoverUserId()) {
    user.userId = *recovered;
  } else {
    // 16 bytes written as hex give the 32 digits IsUserId asks for.
    user.userId = eng::Crypto::ToHex(eng::Crypto::RandomBytes(16));
  }
  // With the damaged file still in place the id serves this login but is not written, so that file
  // is not overwritten.
  if (!store) return user;
  std::string error;
  eng::Json out = eng::Json::object();
  out["userId"] = user.userId;
  if (!eng::File::CreateDirectories(folder, &error) ||
      !eng::File::WriteAllText(path, out.dump(), false, &error))
    eng::Log::Warning("[DesktopStoreLoginSdk] could not keep the local user: " + error);
  return user;
}

std::optional<std::string> DesktopStoreLoginSdk::RecoverUserId() {
  std::optional<std::string> found;
  std::chrono::system_clock::time_point newest{};
  std::string from;
  for (const std::string& file : eng::File::ListFiles(SaveFileIO::GetSaveFolder(), ".dat", false)) {
    const std::optional<SaveAccountData> account = SaveFileIO::TryReadAccount(file);
    // Saves that cannot be read, belong to another login channel or carry an id of another form
    // are passed over.
    if (!account || account->provider != LoginChannelIds::Zelv || !IsUserId(account->userId))
      continue;
    std::chrono::system_clock::time_point written{};
    eng::File::LastWriteTime(file, written);
    // On equal write times the save listed first stays chosen.
    if (found && written <= newest) continue;  // the most recently played one
    found = account->userId;
    newest = written;
    from = file;
  }
  if (found) eng::Log::Warning("[DesktopStoreLoginSdk] the player id was recovered from " + from);
  return found;
}

void DesktopStoreLoginSdk::Login() {
  StoreLoginUser user = LocalUser();
  // The token is new at each login, while the user id is meant to stay the same.
  user.accessToken = eng::Crypto::ToHex(eng::Crypto::RandomBytes(16));
  current_ = user;
  if (userListener_) userListener_->OnLoginSucceed(current_);
}

}  // namespace game
