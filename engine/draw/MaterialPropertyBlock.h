/*
 * Keeps floats and colours in two separate maps keyed by name, so one name can hold a value of
 * both kinds and setting one leaves the other alone. Setting a name again replaces its value.
 * Reading an absent name returns the fallback and adds no entry, so reads never change what
 * HasFloat, HasColor or IsEmpty report.
 */
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Color.h"

namespace eng {

// Per-renderer material values (named floats and colours) that override the shared material
// without changing it.
class MaterialPropertyBlock {
 public:
  void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
  void SetColor(std::string_view name, Color value) { colors_[std::string(name)] = value; }
  bool HasFloat(std::string_view name) const { return floats_.count(std::string(name)) != 0; }
  bool HasColor(std::string_view name) const { return colors_.count(std::string(name)) != 0; }
  // The value, or `fallback` when absent.
  float GetFloat(std::string_view name, float fallback = 0) const {
    // The map is keyed by std::string without a string_view lookup, so each query builds a
    // temporary string.
    auto it = floats_.find(std::string(name));
    return it == floats_.end() ? fallback : it->second;
  }
  // A result equal to the fallback does not show that the name is absent; use HasColor to tell the
  // two apart.
  Color GetColor(std::string_view name, Color fallback = Color::Clear()) const {
    auto it = colors_.find(std::string(name));
    return it == colors_.end() ? fallback : it->second;
  }
  bool IsEmpty() const { return floats_.empty() && colors_.empty(); }
  void Clear() {
    floats_.clear();
    colors_.clear();
  }

 private:
  std::unordered_map<std::string, float> floats_;
  std::unordered_map<std::string, Color> colors_;
};

}  // namespace eng
