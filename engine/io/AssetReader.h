#pragma once

#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "engine/io/JsonValues.h"

namespace eng {

class Asset;

// Handed to Asset::Read: reads fields of the asset's JSON object. A value of the wrong type throws
// JsonError naming the key; the database adds the file and the asset's position.
class AssetReader {
 public:
  AssetReader(const Json& json, std::string file, std::string location);

  const Json& Data() const { return json_; }

  // Runs asset.Read on this reader's object, then warns about every key of its records that
  // nothing read (JsonReadTracker). Every load of an asset goes through here. Errors propagate.
  void ReadInto(Asset& asset);
  const std::string& File() const { return file_; }
  // "" for a file holding one asset, "[3]" for the fourth asset of an array.
  const std::string& Location() const { return location_; }

  // Has, Find and MarkRead count the key as read: after Read the database warns about every key
  // of the asset's record objects that nothing read (JsonReadTracker).
  bool Has(std::string_view key) const;
  // The value, null when the key is absent or null.
  const Json* Find(std::string_view key) const { return JsonFind(json_, key); }
  void MarkRead(std::string_view key) const { JsonMarkRead(json_, key); }

  template <class T>
  void Read(std::string_view key, T& field) const {
    JsonRead(json_, key, field);
  }

  // Authored minimums and ranges: a value outside is clamped and a warning names file and key.
  template <class T>
  void ReadAtLeast(std::string_view key, T& field, T minimum) const {
    Read(key, field);
    if (field < minimum) {
      Warn(key, "value below the minimum, clamped");
      field = minimum;
    }
  }
  template <class T>
  void ReadClamped(std::string_view key, T& field, T minimum, T maximum) const {
    Read(key, field);
    if (field < minimum) {
      Warn(key, "value below the minimum, clamped");
      field = minimum;
    } else if (field > maximum) {
      Warn(key, "value above the maximum, clamped");
      field = maximum;
    }
  }

  // Stops loading this asset with an error naming the key.
  [[noreturn]] void Fail(std::string_view key, std::string_view reason) const;
  void Warn(std::string_view key, std::string_view text) const;

  // "<file>: <location>.<key>" as used in messages.
  std::string Where(std::string_view key) const;

 private:
  const Json& json_;
  std::string file_;
  std::string location_;
};

}  // namespace eng
