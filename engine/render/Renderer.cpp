/*
 * Resolves a renderer's material values and its place in the draw order. Sorting layers are one
 * list shared by the renderers, and a layer's position in it is its index.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace eng {

namespace {
std::vector<std::string>& Layers() {
  static std::vector<std::string> layers{"Background", "Default", "Units", "Effects", "Foreground"};
  return layers;
}
}  // namespace

Renderer::Renderer() : material_(Material::DefaultSprite()) {}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  material_ = material ? std::move(material) : Material::DefaultSprite();
}

float Renderer::EffectiveFloat(std::string_view name, float fallback) const {
  // The block wins, and the material is asked only for names its defaults hold, so `fallback`
  // covers the rest.
  if (block_.HasFloat(name)) return block_.GetFloat(name);
  if (material_ && material_->Defaults().HasFloat(name)) return material_->GetFloat(name);
  return fallback;
}

Color Renderer::EffectiveColor(std::string_view name, Color fallback) const {
  if (block_.HasColor(name)) return block_.GetColor(name);
  if (material_ && material_->Defaults().HasColor(name)) return material_->GetColor(name);
  return fallback;
}

void Renderer::SetSortingLayers(std::vector<std::string> names) {
  // SortingLayerIndex relies on "Default" being present. When missing it goes first: {"Units"}
  // becomes {"Default", "Units"}.
  if (std::find(names.begin(), names.end(), "Default") == names.end())
    names.insert(names.begin(), "Default");
  Layers() = std::move(names);
}

int Renderer::SortingLayerIndex(std::string_view name) {
  const auto& layers = Layers();
  auto it =
      std::find(layers.begin(), layers.end(), name.empty() ? std::string_view("Default") : name);
  // An unknown name takes the index of "Default", which is 1 in the initial list.
  if (it == layers.end()) it = std::find(layers.begin(), layers.end(), "Default");
  return int(it - layers.begin());
}

}  // namespace eng
