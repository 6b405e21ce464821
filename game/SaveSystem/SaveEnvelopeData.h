#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"

namespace game {

// The whole text of a save file: the encrypted payload, its initialisation vector and its
// signature.
struct SaveEnvelopeData {
  int32_t version = 1;  // written as 1, never checked
  std::string accountBindingHash;
  std::string ivBase64;
  std::string cipherTextBase64;
  std::string hmacBase64;

  // The record as compact JSON, keys in declaration order; ToJson gives the same as a tree.
  void WriteJson(eng::JsonWriter& writer) const;
  eng::Json ToJson() const;
  static SaveEnvelopeData FromJson(const eng::Json& json);
  // Compact JSON, keys in declaration order.
  std::string ToJsonText() const;
  // No envelope for blank text or a JSON null; throws eng::JsonError on malformed text, a root
  // that is not an object, or a value of the wrong type.
  static std::optional<SaveEnvelopeData> Parse(std::string_view text);

  bool operator==(const SaveEnvelopeData&) const = default;
};

void ReadJson(const eng::Json& json, SaveEnvelopeData& out);

}  // namespace game
