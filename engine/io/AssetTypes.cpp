/*
 * Keeps two process-wide maps filled by Register: name to factory for creating assets, and class
 * to name for messages.
 */
#include "engine/io/AssetTypes.h"

#include <map>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/io/Asset.h"

namespace eng {

namespace {

struct Entry {
  std::type_index type;
  AssetTypes::Factory factory;
};

// A function-local static is built on first use, so types can register during static
// initialization of other source files. std::less<> allows lookup by string_view without a copy.
std::map<std::string, Entry, std::less<>>& ByName() {
  static std::map<std::string, Entry, std::less<>> entries;
  return entries;
}

std::unordered_map<std::type_index, std::string>& ByType() {
  static std::unordered_map<std::type_index, std::string> names;
  return names;
}

}  // namespace

bool AssetTypes::Register(std::string_view name, std::type_index type, Factory factory) {
  auto it = ByName().find(name);
  if (it != ByName().end()) {
    if (it->second.type == type) return true;
    Log::Error("Asset type '" + std::string(name) + "' is already registered for another class");
    return false;
  }
  ByName().emplace(std::string(name), Entry{type, std::move(factory)});
  // A class registered under two names can be created by either, but emplace keeps the first, so
  // NameOf returns that one.
  ByType().emplace(type, std::string(name));
  return true;
}

bool AssetTypes::IsRegistered(std::string_view name) { return ByName().count(name) > 0; }

std::shared_ptr<Asset> AssetTypes::Create(std::string_view name) {
  auto it = ByName().find(name);
  if (it == ByName().end()) return nullptr;
  return it->second.factory();
}

std::string AssetTypes::NameOf(std::type_index type) {
  auto it = ByType().find(type);
  return it == ByType().end() ? std::string() : it->second;
}

}  // namespace eng
