#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "game/Inventory/BuildingMaterialItemData.h"

namespace eng {
class GameObject;
class Image;
}  // namespace eng

namespace game {

class UIKit;

// One collectible slot of the collection panel: the item's icon in full colour when collected,
// a black silhouette under a lock mask when not. A click calls the handler with the bound item.
// A slot with an itemID is reserved for that collectible (matched ignoring case).
class UICollectItem : public eng::Component, public eng::IPointerClickHandler {
 public:
  using ClickHandler = std::function<void(const std::shared_ptr<BuildingMaterialItemData>&)>;

  std::string itemID;
  // Parent of the icon, which is rebuilt for each bound item.
  eng::Ref<eng::GameObject> iconRoot;
  eng::Ref<eng::GameObject> lockMask;
  eng::Color collectedColor{1, 1, 1, 1};
  eng::Color uncollectedColor{0, 0, 0, 1};
  // Makes the icons; handed over by the panel's builder. Not owned.
  UIKit* kit = nullptr;
  float iconSize = 150;

  const std::shared_ptr<BuildingMaterialItemData>& BoundItem() const { return boundItem_; }
  const std::string& ItemID() const { return itemID; }
  eng::Image* IconImage() const;

  void Bind(const std::shared_ptr<BuildingMaterialItemData>& item, bool isCollected,
            ClickHandler handler);
  void Clear();
  void OnPointerClick(const eng::PointerEventData& data) override;

 private:
  void RebuildIcon(const ItemData* item);

  std::shared_ptr<BuildingMaterialItemData> boundItem_;
  ClickHandler onClick_;
  eng::Ref<eng::Image> iconImage_;
};

}  // namespace game
