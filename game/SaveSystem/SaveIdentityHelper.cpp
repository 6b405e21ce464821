#include "game/SaveSystem/SaveIdentityHelper.h"

#include "engine/core/Text.h"
#include "engine/io/Crypto.h"

namespace game {

namespace {

struct CurrentAccount {
  std::string provider;
  std::string userId;
};

CurrentAccount& Current() {
  static CurrentAccount account;
  return account;
}

}  // namespace

const std::string& SaveIdentityHelper::CurrentProvider() { return Current().provider; }

const std::string& SaveIdentityHelper::CurrentUserId() { return Current().userId; }

void SaveIdentityHelper::SetCurrentAccount(std::string_view provider, std::string_view userId) {
  Current().provider = TrimText(provider);
  Current().userId = TrimText(userId);
}

void SaveIdentityHelper::ClearCurrentAccount() {
  Current().provider.clear();
  Current().userId.clear();
}

bool SaveIdentityHelper::IsGuestAccount(std::string_view provider, std::string_view userId) {
  return eng::Text::IsBlank(provider) || eng::Text::IsBlank(userId);
}

std::string SaveIdentityHelper::GetIdentityString(std::string_view provider,
                                                  std::string_view userId) {
  if (IsGuestAccount(provider, userId)) return std::string(GuestIdentity);
  return TrimText(provider) + ":" + TrimText(userId);
}

std::string SaveIdentityHelper::GetAccountBindingHash(std::string_view provider,
                                                      std::string_view userId) {
  return ComputeSha256Hex(GetIdentityString(provider, userId));
}

std::string SaveIdentityHelper::ComputeSha256Hex(std::string_view input) {
  return eng::Crypto::Sha256Hex(input);
}

std::string SaveIdentityHelper::GetSaveFileName(std::string_view provider,
                                                std::string_view userId) {
  if (IsGuestAccount(provider, userId)) return "save_guest.dat";
  return "save_" + GetAccountBindingHash(provider, userId) + ".dat";
}

std::string SaveIdentityHelper::TrimText(std::string_view text) {
  return std::string(eng::Text::Trim(text));
}

}  // namespace game
