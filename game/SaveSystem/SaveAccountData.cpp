/*
 * Builds the record that ties a save to an account and converts it to and from JSON. ForAccount
 * computes the binding hash; reading just copies the stored one, without recomputing or comparing
 * it.
 */
#include "game/SaveSystem/SaveAccountData.h"

#include "game/SaveSystem/SaveIdentityHelper.h"
#include "game/SaveSystem/SaveJson.h"

namespace game {

SaveAccountData SaveAccountData::ForAccount(std::string_view provider, std::string_view userId) {
  SaveAccountData data;
  if (!SaveIdentityHelper::IsGuestAccount(provider, userId)) {
    data.provider = SaveIdentityHelper::TrimText(provider);
    data.userId = SaveIdentityHelper::TrimText(userId);
  }
  // Runs for guests too, and takes the arguments as passed in rather than the trimmed copies.
  data.bindingHash = SaveIdentityHelper::GetAccountBindingHash(provider, userId);
  return data;
}

void SaveAccountData::WriteJson(eng::JsonWriter& writer) const {
  writer.BeginObject();
  writer.Field("provider", provider);
  writer.Field("userId", userId);
  writer.Field("bindingHash", bindingHash);
  writer.EndObject();
}

eng::Json SaveAccountData::ToJson() const { return savejson::ToTree(*this); }

SaveAccountData SaveAccountData::FromJson(const eng::Json& json) {
  SaveAccountData data;
  eng::JsonRead(json, "provider", data.provider);
  eng::JsonRead(json, "userId", data.userId);
  eng::JsonRead(json, "bindingHash", data.bindingHash);
  return data;
}

void ReadJson(const eng::Json& json, SaveAccountData& out) {
  out = SaveAccountData::FromJson(json);
}

}  // namespace game
