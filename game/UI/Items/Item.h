#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"
#include "game/Items/ItemData.h"
#include "game/Items/ItemRuntime.h"

namespace eng {
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Scene;
class Sprite;
class Transform;
}  // namespace eng

namespace game {

class ItemDescPanel;
class RarityConfig;

// One item on screen, lent by the "Item" pool to a grid (or held by the drag controller while in
// flight). Its rectangle is the definition's unturned size, centred on its position and turned a
// quarter about its centre when the runtime is turned, so that it covers exactly the footprint.
// The view never owns the runtime and raises no inventory events. Binding and turning lay out
// the icon and the level label, which stays upright along the footprint's bottom edge: a
// one-cell view with a level uses `singleCellLevelLayout`, which keeps a strip under a smaller
// icon for the label, so the level does not hide the icon; others `levelLayout`.
class Item : public eng::Component {
 public:
  // Icons are handed over at the composition root; without one the icon stays empty.
  using IconResolver = std::function<std::shared_ptr<eng::Sprite>(const ItemData&)>;

  // ---- scene references and settings
  eng::Ref<eng::Image> iconImg;
  eng::Ref<eng::Image> BgImg;
  eng::Ref<eng::TextLabel> requiredLevelText;
  std::shared_ptr<RarityConfig> rarityConfig;
  eng::Ref<ItemDescPanel> itemDescPanel;
  eng::Ref<eng::Canvas> ownerCanvas;
  IconResolver iconResolver;

  // The level label: a strip along the bottom edge, and the icon's margins inside the view.
  struct LevelLayout {
    float fontSize = 22;
    float bottom = 4;   // of the strip, from the view's bottom edge
    float height = 26;  // of the strip
    float inset = 8;    // the strip's width is the view's less this
    float iconSide = 8;
    float iconTop = 8;
    float iconBottom = 8;
    eng::TextAnchor alignment = eng::TextAnchor::LowerRight;
    bool bold = false;
  };
  LevelLayout levelLayout;
  LevelLayout singleCellLevelLayout{22, 0, 32, 8, 8, 5, 32, eng::TextAnchor::LowerCenter, true};

  // Top-left cell in the grid that holds the view.
  int32_t onGridPositionX = 0;
  int32_t onGridPositionY = 0;

  // A view with its background, icon and level label, the references wired, ready for the pool.
  static eng::GameObject* BuildTemplate(eng::Scene& scene, eng::Transform* parent,
                                        std::shared_ptr<RarityConfig> rarity,
                                        IconResolver iconResolver);

  const std::shared_ptr<ItemRuntime>& Runtime() const { return runtime_; }
  bool rotated() const { return runtime_ && runtime_->Rotated(); }
  std::shared_ptr<ItemData> itemData() const { return runtime_ ? runtime_->Data() : nullptr; }
  // The current (turn-aware) footprint; 0 without runtime or definition.
  int32_t WIDTH() const { return runtime_ && runtime_->Data() ? runtime_->Width() : 0; }
  int32_t HEIGHT() const { return runtime_ && runtime_->Data() ? runtime_->Height() : 0; }

  void Bind(std::shared_ptr<ItemRuntime> runtime);
  // A new runtime of one piece for the definition.
  void Set(const std::shared_ptr<ItemData>& data);
  // Turns the runtime and the view; the size stays, so the turned view covers the new footprint.
  void Rotate();

  void ToggleDescPanel();
  void HideDescPanel();
  void SetDescPanel(ItemDescPanel* panel);
  void HideBg();
  void ShowBg();

  eng::RectTransform* Rect() const;

 private:
  // Turns the view with its runtime and lays out the icon and the level label for it.
  void ApplyRotation();

  std::shared_ptr<ItemRuntime> runtime_;
};

}  // namespace game
