/*
 * Builds the "path: reason" text and lengthens the path by one level per WithParent call.
 */
#include "engine/io/JsonError.h"

namespace eng {

namespace {

std::string Compose(const std::string& key, const std::string& reason) {
  return key.empty() ? reason : key + ": " + reason;
}

}  // namespace

// The base is initialised before the members, so Compose reads both strings before they are moved
// from.
JsonError::JsonError(std::string key, std::string reason)
    : std::runtime_error(Compose(key, reason)), key_(std::move(key)), reason_(std::move(reason)) {}

JsonError JsonError::WithParent(std::string_view parent) const {
  std::string key(parent);
  if (!key_.empty()) {
    // "drops" before "[3].id" gives "drops[3].id", with no dot.
    if (key_.front() != '[' && !key.empty()) key += '.';
    key += key_;
  }
  return JsonError(std::move(key), reason_);
}

}  // namespace eng
