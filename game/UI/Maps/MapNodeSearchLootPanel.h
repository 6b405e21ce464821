#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineHandle.h"
#include "engine/core/Vector2.h"
#include "game/Items/ItemData.h"
#include "game/Maps/MapSearchLootPanelContext.h"
#include "game/UI/Items/ItemPreviewHost.h"
#include "game/UI/SlideAnimatedPanel.h"

namespace eng {
class Button;
class RectTransform;
class Routine;
}  // namespace eng

namespace game {

class CollectionBuffService;
class InventoryManager;
class ObjPools;

class Item;
class MapSearchLootGrid;

// Shows one search record beside the bag: the loot grid is bound to the record's own grid data,
// so what the player drags out (into the bag view inside this panel) leaves the record and what
// the player puts in stays. The first showing reveals the record's items one by one on real time
// (scan, then a short gap) while a magnifier circles the item being scanned; until its turn an
// item is greyed, cannot be picked up and cannot be pushed out by a drop, and the close button
// waits for the end. Later showings reveal everything at once.
//
// Opens in place (no entrance slide) and slides out on close; reopening during the slide-out
// cancels it and shows the new record. On close the views still in the loot grid get their own
// look back and return to the pool; views the player moved into the bag stay with the bag.
// Not registered with the panel manager; blocks world input while open.
class MapNodeSearchLootPanel : public SlideAnimatedPanel, public ItemPreviewHost {
 public:
  using SlideAnimatedPanel::SlideAnimatedPanel;
  struct ItemVisualSnapshot {
    eng::Color iconColor = eng::Color::White();
    eng::Color bgColor = eng::Color::White();
    bool iconEnabled = false;
    bool bgEnabled = false;
  };

  // ---- services handed over by the root
  eng::Ref<ObjPools> pools;
  eng::Ref<InventoryManager> inventoryManager;
  eng::Ref<CollectionBuffService> collectionBuffService;

  // ---- settings
  eng::Ref<MapSearchLootGrid> lootGrid;
  eng::Ref<eng::RectTransform> magnifierOrbit;
  float magnifierRotateSpeed = 240.f;
  float magnifierOrbitRadius = 48.f;
  eng::Color hiddenTint{0.45f, 0.45f, 0.45f, 1.f};
  eng::Color revealedTint{1.f, 1.f, 1.f, 1.f};
  eng::Ref<eng::Button> closeButton;
  float perItemScanDuration = 0.9f;
  float revealGapDuration = 0.08f;
  bool disableCloseDuringReveal = true;
  bool hideIconUntilRevealed = true;

  bool BlocksWorldInput() const override { return true; }
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void ShowDrops(const MapSearchLootPanelContext& context);
  void ShowDrops(const std::vector<std::shared_ptr<ItemData>>& items);
  void Hide() { Close(); }
  bool TryGetLootGridSize(int& width, int& height) const;

  bool CanPickItem(const Item* item) const;
  bool IsTrackedLootItem(const Item* item) const;
  float GetEffectiveMagnifierRotateSpeed() const;

  // ---- state, for the screens and tests
  bool IsRevealing() const { return isRevealing_; }
  bool IsRevealed(const Item* item) const { return revealedItems_.count(item) > 0; }
  const std::vector<eng::Ref<Item>>& RuntimeItems() const { return runtimeItems_; }
  float MagnifierOrbitAngle() const { return magnifierOrbitAngle_; }
  eng::Vector2 MagnifierOrbitCenter() const { return magnifierOrbitCenter_; }

 protected:
  void OnOpen(const PanelContext& context) override;
  void OnClose() override;

 private:
  void RebuildItems(const std::vector<MapSearchLootEntryContext>& entries);
  void BuildRuntimeItemsFromGrid(const std::vector<MapSearchLootEntryContext>& entries);
  Item* FindItemViewByEntry(const MapSearchLootEntryContext& entry,
                            const std::unordered_set<const Item*>& assigned) const;
  void ReleaseRuntimeItems();
  Item* SpawnItemView();
  std::shared_ptr<ItemRuntime> CreateRuntime(const std::shared_ptr<ItemData>& itemData) const;
  void SetItemVisual(Item* item, bool revealed);
  void ForceRevealAllItems();
  eng::Routine RevealRoutine();
  void FinishReveal();
  void StopReveal();
  void FocusMagnifier(Item* item, bool visible);
  bool TryGetItemOrbitData(const eng::RectTransform* itemRect, eng::Vector2& localCenter,
                           float& orbitRadius) const;
  void UpdateMagnifierOrbitPosition();
  void SetCloseInteractable(bool interactable);

  std::vector<eng::Ref<Item>> runtimeItems_;
  std::unordered_set<const Item*> revealedItems_;
  std::unordered_map<const Item*, ItemVisualSnapshot> visualSnapshotByItem_;
  eng::RoutineHandle revealRoutine_;
  bool isRevealing_ = false;
  eng::Ref<eng::RectTransform> magnifierHome_;
  std::shared_ptr<MapSearchLootPanelContext> activeContext_;
  eng::Vector2 magnifierOrbitCenter_{};
  float magnifierOrbitAngle_ = 0.f;
};

}  // namespace game
