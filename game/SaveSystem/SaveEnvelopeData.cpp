/*
 * Converts the signed envelope to JSON and back. WriteJson is the one source of the written form,
 * feeding both the text and the tree, while Parse checks the root before FromJson picks out the
 * fields. Nothing here verifies the signature; that happens in SaveCryptoHelper::TryDecrypt.
 */
#include "game/SaveSystem/SaveEnvelopeData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

void SaveEnvelopeData::WriteJson(eng::JsonWriter& writer) const {
  writer.BeginObject();
  writer.Field("version", version);
  writer.Field("accountBindingHash", accountBindingHash);
  writer.Field("ivBase64", ivBase64);
  writer.Field("cipherTextBase64", cipherTextBase64);
  writer.Field("hmacBase64", hmacBase64);
  writer.EndObject();
}

eng::Json SaveEnvelopeData::ToJson() const { return savejson::ToTree(*this); }

SaveEnvelopeData SaveEnvelopeData::FromJson(const eng::Json& json) {
  SaveEnvelopeData data;
  eng::JsonRead(json, "version", data.version);
  eng::JsonRead(json, "accountBindingHash", data.accountBindingHash);
  eng::JsonRead(json, "ivBase64", data.ivBase64);
  eng::JsonRead(json, "cipherTextBase64", data.cipherTextBase64);
  eng::JsonRead(json, "hmacBase64", data.hmacBase64);
  return data;
}

std::string SaveEnvelopeData::ToJsonText() const { return savejson::ToText(*this); }

std::optional<SaveEnvelopeData> SaveEnvelopeData::Parse(std::string_view text) {
  eng::Json json;
  // An empty result is passed on by SaveFileIO::TryRead as a null envelope, which TryDecrypt
  // refuses with its own error text.
  if (!savejson::ParseRoot(text, json, "save envelope")) return std::nullopt;
  return FromJson(json);
}

void ReadJson(const eng::Json& json, SaveEnvelopeData& out) {
  out = SaveEnvelopeData::FromJson(json);
}

}  // namespace game
