#pragma once

#include <string>
#include <string_view>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"

namespace game {

// The account a save belongs to.
struct SaveAccountData {
  std::string provider;     // trimmed channel id; empty for a guest
  std::string userId;       // trimmed user id; empty for a guest
  std::string bindingHash;  // checked by SaveFileIO::TryRead against the reading account

  // The record for an account: both ids empty when either is blank, else both trimmed; the
  // binding hash of the identity in every case.
  static SaveAccountData ForAccount(std::string_view provider, std::string_view userId);

  // The record as compact JSON, keys in declaration order; ToJson gives the same as a tree.
  void WriteJson(eng::JsonWriter& writer) const;
  eng::Json ToJson() const;
  static SaveAccountData FromJson(const eng::Json& json);
  bool operator==(const SaveAccountData&) const = default;
};

// Lets eng::JsonRead read the record, and lists of it, with the key path in errors.
void ReadJson(const eng::Json& json, SaveAccountData& out);

}  // namespace game
