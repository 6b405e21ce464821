#pragma once

#include "game/Maps/MapSearchLootEntryRuntime.h"

namespace game {

// A loot entry as handed to the loot panel: a copy of the record's entry (same fields), so the
// panel's picks never write into the record behind the map's back.
using MapSearchLootEntryContext = MapSearchLootEntryRuntime;

}  // namespace game
