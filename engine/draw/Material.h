#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/draw/MaterialPropertyBlock.h"

namespace eng {

// A shared material: a name and the properties it declares, with their default values. The
// backend interprets a fixed set: kFlashAmount/kFlashColor (blend towards a flat colour) and the
// dissolve values.
class Material {
 public:
  static constexpr std::string_view kFlashAmount = "_FlashStrength";
  static constexpr std::string_view kFlashColor = "_FlashColor";
  static constexpr std::string_view kDissolveAmount = "_DissolveAmount";
  static constexpr std::string_view kDissolveEdgeWidth = "_DissolveEdgeWidth";
  static constexpr std::string_view kDissolveEdgeColor = "_DissolveEdgeColor";
  static constexpr std::string_view kDissolveNoiseScale = "_DissolveNoiseScale";

  explicit Material(std::string name) : name_(std::move(name)) {}

  // Plain sprite drawing; declares no properties.
  static std::shared_ptr<Material> DefaultSprite();
  // Sprite drawing with hit flash and dissolve (all the properties above).
  static std::shared_ptr<Material> SpriteEffects();

  const std::string& Name() const { return name_; }
  bool HasProperty(std::string_view name) const {
    return defaults_.HasFloat(name) || defaults_.HasColor(name);
  }
  // Declares (or changes the default of) a property.
  void SetFloat(std::string_view name, float value) { defaults_.SetFloat(name, value); }
  void SetColor(std::string_view name, Color value) { defaults_.SetColor(name, value); }
  float GetFloat(std::string_view name) const { return defaults_.GetFloat(name); }
  Color GetColor(std::string_view name) const { return defaults_.GetColor(name); }
  const MaterialPropertyBlock& Defaults() const { return defaults_; }

 private:
  std::string name_;
  MaterialPropertyBlock defaults_;
};

}  // namespace eng
