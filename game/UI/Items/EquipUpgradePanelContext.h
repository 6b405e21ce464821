#pragma once

#include <memory>

#include "engine/core/Ref.h"

namespace game {

class EquipItemRuntime;
class Item;

// What the forge is opened with: the view the item card showed (carried, not read) and the
// equipment to work on.
struct EquipUpgradePanelContext {
  eng::Ref<Item> sourceItem;
  std::shared_ptr<EquipItemRuntime> equipRuntime;
};

}  // namespace game
