#include "game/SaveSystem/SaveEnvelopeData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

eng::Json SaveEnvelopeData::ToJson() const {
  eng::Json json = eng::Json::object();
  json["version"] = version;
  json["accountBindingHash"] = accountBindingHash;
  json["ivBase64"] = ivBase64;
  json["cipherTextBase64"] = cipherTextBase64;
  json["hmacBase64"] = hmacBase64;
  return json;
}

SaveEnvelopeData SaveEnvelopeData::FromJson(const eng::Json& json) {
  SaveEnvelopeData data;
  eng::JsonRead(json, "version", data.version);
  eng::JsonRead(json, "accountBindingHash", data.accountBindingHash);
  eng::JsonRead(json, "ivBase64", data.ivBase64);
  eng::JsonRead(json, "cipherTextBase64", data.cipherTextBase64);
  eng::JsonRead(json, "hmacBase64", data.hmacBase64);
  return data;
}

std::string SaveEnvelopeData::ToJsonText() const { return eng::JsonDumpCompact(ToJson()); }

std::optional<SaveEnvelopeData> SaveEnvelopeData::Parse(std::string_view text) {
  eng::Json json;
  if (!savejson::ParseRoot(text, json, "save envelope")) return std::nullopt;
  return FromJson(json);
}

void ReadJson(const eng::Json& json, SaveEnvelopeData& out) {
  out = SaveEnvelopeData::FromJson(json);
}

}  // namespace game
