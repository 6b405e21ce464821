#pragma once

#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace eng {

// Places its children left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

}  // namespace eng
