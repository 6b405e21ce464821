#include "game/Platform/Implementations/DesktopStoreLoginSdk.h"

#include <regex>

#include "engine/core/Log.h"
#include "engine/io/Crypto.h"
#include "engine/io/File.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"

namespace game {
namespace {

bool IsUserId(const std::string& id) {
  static const std::regex kHex("[0-9a-f]{32}");
  return std::regex_match(id, kHex);
}

}  // namespace

void DesktopStoreLoginSdk::Initialize(const std::string&, Orientation,
                                      std::shared_ptr<InitListener> listener) {
  if (listener) listener->OnSucceed();
}

StoreLoginUser DesktopStoreLoginSdk::LocalUser() const {
  const std::string folder = eng::Paths::Combine(eng::Paths::PersistentDataPath(), kFolder);
  const std::string path = eng::Paths::Combine(folder, kFile);
  StoreLoginUser user;
  user.nickname = "本地玩家";
  std::string text;
  eng::Json json;
  if (eng::File::ReadAllText(path, text) && eng::JsonParse(text, json) && json.is_object() &&
      json.contains("userId") && json["userId"].is_string() &&
      IsUserId(json["userId"].get<std::string>())) {
    user.userId = json["userId"].get<std::string>();
  } else {
    if (eng::File::PathExists(path))
      eng::Log::Warning("[DesktopStoreLoginSdk] unreadable local user file replaced: " + path);
    user.userId = eng::Crypto::ToHex(eng::Crypto::RandomBytes(16));
    std::string error;
    eng::Json out = eng::Json::object();
    out["userId"] = user.userId;
    if (!eng::File::CreateDirectories(folder, &error) ||
        !eng::File::WriteAllText(path, out.dump(), false, &error))
      eng::Log::Warning("[DesktopStoreLoginSdk] could not keep the local user: " + error);
  }
  return user;
}

void DesktopStoreLoginSdk::Login() {
  StoreLoginUser user = LocalUser();
  user.accessToken = eng::Crypto::ToHex(eng::Crypto::RandomBytes(16));
  current_ = user;
  if (userListener_) userListener_->OnLoginSucceed(current_);
}

}  // namespace game
