#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/draw/Material.h"
#include "engine/draw/MaterialPropertyBlock.h"
#include "engine/render/Bounds.h"

namespace eng {

// Base of world renderers: sorting, shared material and the per-renderer property block.
// Renderers draw by sorting layer, then sorting order, then hierarchy order.
class Renderer : public Component {
 public:
  Renderer();

  const std::string& SortingLayerName() const { return sortingLayer_; }
  void SetSortingLayerName(std::string name) { sortingLayer_ = std::move(name); }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  const std::shared_ptr<Material>& SharedMaterial() const { return material_; }
  // Null restores the default sprite material.
  void SetSharedMaterial(std::shared_ptr<Material> material);

  // Copies the renderer's overrides into `out` (empty when none).
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  const MaterialPropertyBlock& PropertyBlock() const { return block_; }
  // The value in force: the property block's, else the material's default, else `fallback`.
  float EffectiveFloat(std::string_view name, float fallback = 0) const;
  Color EffectiveColor(std::string_view name, Color fallback = Color::Clear()) const;

  // World-space bounds of what the renderer draws.
  virtual Bounds GetBounds() const = 0;

  // Layer draw order by name; unknown names sort with "Default". Index 0 is drawn first.
  static void SetSortingLayers(std::vector<std::string> names);
  static int SortingLayerIndex(std::string_view name);

 private:
  std::string sortingLayer_ = "Default";
  int sortingOrder_ = 0;
  std::shared_ptr<Material> material_;
  MaterialPropertyBlock block_;
};

}  // namespace eng
