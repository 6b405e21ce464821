#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/io/Json.h"

namespace eng {

// A reference to another asset by id, filled in by AssetResolver after loading. It does not own
// the target (the database does), so assets may refer to each other in cycles.
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  explicit AssetRef(std::string assetId) : id(std::move(assetId)) {}
  explicit AssetRef(const std::shared_ptr<T>& target) { Set(target); }

  std::string id;

  std::shared_ptr<T> get() const { return target_.lock(); }
  T* operator->() const { return get().get(); }
  explicit operator bool() const { return !target_.expired(); }
  // True when the reference names an asset at all (it may still be unresolved).
  bool HasId() const { return !id.empty(); }

  void Set(const std::shared_ptr<T>& target);
  void Reset() {
    id.clear();
    target_.reset();
  }

  // A JSON string is the id; null stays empty. Anything else is a JsonError.
  void ReadFromJson(const Json& value);

 private:
  std::weak_ptr<T> target_;
};

template <class T>
void AssetRef<T>::Set(const std::shared_ptr<T>& target) {
  target_ = target;
  if (target) id = target->id;
}

template <class T>
void AssetRef<T>::ReadFromJson(const Json& value) {
  target_.reset();
  if (value.is_null()) {
    id.clear();
    return;
  }
  if (!value.is_string()) {
    throw JsonError("", "expected an asset id (a string), found " + json_detail::Describe(value));
  }
  id = value.get<std::string>();
}

}  // namespace eng
