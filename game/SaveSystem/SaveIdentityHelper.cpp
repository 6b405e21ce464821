/*
 * Derives an account's identity string, hash and save file name. Texts are tested for blankness,
 * trimmed and then hashed, so outer white space never leads to a different file. SaveFileIO
 * compares these results with stored ones, so changing the trim, separator or hash would orphan
 * existing saves.
 */
#include "game/SaveSystem/SaveIdentityHelper.h"

#include "engine/core/Text.h"
#include "engine/io/Crypto.h"

namespace game {

bool SaveIdentityHelper::IsGuestAccount(std::string_view provider, std::string_view userId) {
  return eng::Text::IsBlank(provider) || eng::Text::IsBlank(userId);
}

std::string SaveIdentityHelper::GetIdentityString(std::string_view provider,
                                                  std::string_view userId) {
  // One blank text is enough: provider "x" with user id " " gives "guest", not "x:".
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
