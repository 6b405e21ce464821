#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace eng {

class Asset;

// The registry of asset types: the "type" text of an asset object picks its factory.
class AssetTypes {
 public:
  using Factory = std::function<std::shared_ptr<Asset>()>;

  // Registering a name again for the same class is harmless; for another class it is refused
  // (logged as an error, returns false) and the first registration stays.
  static bool Register(std::string_view name, std::type_index type, Factory factory);
  static bool IsRegistered(std::string_view name);
  static std::shared_ptr<Asset> Create(std::string_view name);
  // The registered name of a class, or "" when it has none (abstract bases).
  static std::string NameOf(std::type_index type);
};

}  // namespace eng
