#pragma once

#include <cstdint>

namespace game {

// The authored kind of a map node; at run time only the drawn evacuation node counts as Evac.
enum class MapNodeType : int32_t { Normal = 0, Hidden = 1, Evac = 2 };

}  // namespace game
