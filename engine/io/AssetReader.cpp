/*
 * Runs an asset's own Read over its JSON object and logs a warning for keys left unread. Failures
 * leave as JsonError with only the key, and the caller adds the place.
 */
#include "engine/io/AssetReader.h"

#include "engine/io/Asset.h"
#include "engine/io/JsonReadTracker.h"

namespace eng {

AssetReader::AssetReader(const Json& json, std::string file, std::string location)
    : json_(json), file_(std::move(file)), location_(std::move(location)) {}

bool AssetReader::Has(std::string_view key) const { return Find(key) != nullptr; }

void AssetReader::ReadInto(Asset& asset) {
  // Every key of the asset's records must be read by someone: an unread one is usually a typo.
  JsonReadTracker tracker;
  // ReadAsset takes these two straight from the JSON, so without the marks they could be reported
  // as unread.
  JsonMarkRead(json_, "type");
  JsonMarkRead(json_, "id");
  asset.Read(json_, *this);
  // Reached only if Read returns; an asset that throws gets no unread-key warnings.
  for (const std::string& key : tracker.UnreadKeys(json_)) Warn(key, "unread key");
}

void AssetReader::Fail(std::string_view key, std::string_view reason) const {
  throw JsonError(std::string(key), std::string(reason));
}

void AssetReader::Warn(std::string_view key, std::string_view text) const {
  Log::Warning(Where(key) + ": " + std::string(text));
}

std::string AssetReader::Where(std::string_view key) const {
  std::string where = file_ + ": " + location_;
  if (!location_.empty() && !key.empty()) where += '.';
  where += key;
  return where;
}

}  // namespace eng
