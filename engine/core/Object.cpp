/*
 * Ties each object to a shared life flag and derives readable class names from run-time type
 * information. Refs hold the same LifeState, so they can read the flag after the object is gone.
 * Names are demangled once per type, then served from a cache under a mutex.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace eng {

namespace {

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// "game::ui::Panel<game::Item>" -> "Panel<Item>".
std::string StripQualifiers(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    // Drops the qualifier just copied: "a::B" copies a, removes it at the colons, then copies B.
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      while (!out.empty() && IsIdentifierChar(out.back())) out.pop_back();
      constexpr std::string_view kAnonymous = "(anonymous namespace)";
      // The loop above stops at ')', so this marker is removed whole.
      if (out.ends_with(kAnonymous)) out.resize(out.size() - kAnonymous.size());
      ++i;
      continue;
    }
    out.push_back(name[i]);
  }
  return out;
}

}  // namespace

Object::Object() : life_(std::make_shared<detail::LifeState>()) {}

// Runs after derived destructors, so Refs still read the object as alive during those.
Object::~Object() { life_->alive = false; }

std::string Object::TypeName() const { return ShortTypeName(typeid(*this)); }

std::string Object::ShortTypeName(const std::type_info& type) {
  static std::mutex mutex;
  static std::unordered_map<std::type_index, std::string> cache;
  std::lock_guard lock(mutex);
  auto it = cache.find(std::type_index(type));
  if (it != cache.end()) return it->second;
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string full = (status == 0 && demangled != nullptr) ? demangled : type.name();
  std::free(demangled);
  std::string shortName = StripQualifiers(full);
  cache.emplace(std::type_index(type), shortName);
  return shortName;
}

}  // namespace eng
