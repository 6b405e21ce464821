#pragma once

#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace eng {

// Stacks its children from the top down.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace eng
