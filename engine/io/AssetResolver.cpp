/*
 * Writes reference errors into the caller's shared list, while the count covers only this
 * resolver's asset.
 */
#include "engine/io/AssetResolver.h"

namespace eng {

AssetResolver::AssetResolver(Lookup lookup, std::string file, std::string location,
                             std::vector<std::string>& errors)
    : lookup_(std::move(lookup)),
      file_(std::move(file)),
      location_(std::move(location)),
      errors_(errors) {}

void AssetResolver::Error(std::string_view key, std::string_view reason) {
  ++errorCount_;
  errors_.push_back(Where(key) + ": " + std::string(reason));
}

std::string AssetResolver::Where(std::string_view key) const {
  std::string where = file_ + ": " + location_;
  // Resolving a vector under an empty key yields keys like "[0]", giving "[3][0]" rather than
  // "[3].[0]".
  if (!location_.empty() && !key.empty() && key.front() != '[') where += '.';
  where += key;
  return where;
}

}  // namespace eng
