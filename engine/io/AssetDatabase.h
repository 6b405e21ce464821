#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/io/Asset.h"
#include "engine/io/AssetReader.h"
#include "engine/io/AssetRef.h"
#include "engine/io/AssetResolver.h"
#include "engine/io/AssetTypes.h"

namespace eng {

// Authored assets loaded from JSON files. Each file holds one asset object or an array of them;
// every object has a "type" (a registered name) and an "id" (unique in the database, compared
// exactly). Loading is all or nothing: on any error the database keeps what it had.
class AssetDatabase {
 public:
  template <class T>
  static bool RegisterType(std::string_view name) {
    static_assert(std::is_base_of_v<Asset, T>, "asset types derive from eng::Asset");
    static_assert(std::is_default_constructible_v<T>, "asset types are default-constructible");
    return AssetTypes::Register(name, std::type_index(typeid(T)), [] {
      return std::static_pointer_cast<Asset>(std::make_shared<T>());
    });
  }

  // Loads every *.json below `folder` except its Localization and Resources folders, and adds
  // the assets to those already present (references may point at either). Errors name the file
  // (relative to `folder`) and the key; several are joined by new lines. The folder also becomes
  // the root for LoadResource.
  bool LoadFolder(const std::string& folder, std::string* error = nullptr);

  // Adds one asset as it is (no Read, no Resolve); false if the id is empty or taken.
  bool Add(std::shared_ptr<Asset> asset, std::string* error = nullptr);
  void Clear();

  std::shared_ptr<Asset> Find(std::string_view id) const;
  bool Contains(std::string_view id) const { return Find(id) != nullptr; }
  size_t Count() const { return assets_.size(); }

  // Null when the id is unknown or the asset is not a T (subclasses match).
  template <class T>
  std::shared_ptr<T> Get(std::string_view id) const {
    return std::dynamic_pointer_cast<T>(Find(id));
  }

  // Every asset that is a T, in file path order and then position in the file.
  template <class T>
  std::vector<std::shared_ptr<T>> All() const {
    std::vector<std::shared_ptr<T>> result;
    for (const auto& asset : assets_) {
      if (auto typed = std::dynamic_pointer_cast<T>(asset)) result.push_back(std::move(typed));
    }
    return result;
  }

  // Reads <root>/Resources/<path>.json (one asset object, "id" optional) and resolves its
  // references against this database. The root is the last loaded folder, else Paths::DataPath().
  // The resource is not added to the database.
  template <class T>
  std::shared_ptr<T> LoadResource(std::string_view path, std::string* error = nullptr) const {
    std::shared_ptr<Asset> asset = LoadResourceAsset(path, error);
    if (!asset) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(asset);
    if (!typed && error) {
      std::string expected = AssetTypes::NameOf(std::type_index(typeid(T)));
      *error = asset->sourceFile + ": type: resource is a " + asset->type + ", not " +
               (expected.empty() ? std::string("of the expected type") : "a " + expected);
    }
    return typed;
  }

  const std::string& RootFolder() const { return root_; }
  void SetRootFolder(std::string folder) { root_ = std::move(folder); }

 private:
  std::shared_ptr<Asset> LoadResourceAsset(std::string_view path, std::string* error) const;

  std::vector<std::shared_ptr<Asset>> assets_;
  std::unordered_map<std::string, std::shared_ptr<Asset>> byId_;
  std::string root_;
};

}  // namespace eng
