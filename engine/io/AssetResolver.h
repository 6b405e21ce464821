#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/io/Asset.h"
#include "engine/io/AssetRef.h"
#include "engine/io/AssetTypes.h"

namespace eng {

// Handed to Asset::Resolve: looks up references by id among the loaded assets and records an
// error naming the file and the key for every id that is unknown or of the wrong type.
class AssetResolver {
 public:
  using Lookup = std::function<std::shared_ptr<Asset>(const std::string& id)>;

  AssetResolver(Lookup lookup, std::string file, std::string location,
                std::vector<std::string>& errors);

  // An empty id resolves to nothing and is not an error.
  template <class T>
  bool Resolve(AssetRef<T>& ref, std::string_view key);
  // Empty entries stay in place, empty.
  template <class T>
  bool Resolve(std::vector<AssetRef<T>>& refs, std::string_view key);

  std::shared_ptr<Asset> Find(const std::string& id) const { return lookup_(id); }

  // Records an error for the current asset; loading fails.
  void Error(std::string_view key, std::string_view reason);
  bool HasErrors() const { return errorCount_ > 0; }

 private:
  std::string Where(std::string_view key) const;

  Lookup lookup_;
  std::string file_;
  std::string location_;
  std::vector<std::string>& errors_;
  int errorCount_ = 0;
};

template <class T>
bool AssetResolver::Resolve(AssetRef<T>& ref, std::string_view key) {
  if (ref.id.empty()) {
    ref.Reset();
    return true;
  }
  std::shared_ptr<Asset> found = lookup_(ref.id);
  if (!found) {
    Error(key, "unknown asset id '" + ref.id + "'");
    return false;
  }
  std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(found);
  if (!typed) {
    std::string expected = AssetTypes::NameOf(std::type_index(typeid(T)));
    Error(key, "asset '" + ref.id + "' is a " + found->type + ", not " +
                   (expected.empty() ? std::string("of the expected type") : "a " + expected));
    return false;
  }
  ref.Set(typed);
  return true;
}

template <class T>
bool AssetResolver::Resolve(std::vector<AssetRef<T>>& refs, std::string_view key) {
  bool ok = true;
  for (size_t i = 0; i < refs.size(); ++i) {
    ok = Resolve(refs[i], std::string(key) + "[" + std::to_string(i) + "]") && ok;
  }
  return ok;
}

}  // namespace eng
