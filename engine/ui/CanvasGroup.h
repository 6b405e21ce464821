#pragma once

#include "engine/core/Component.h"

namespace eng {

// Settings for a whole subtree: alpha multiplies every graphic below, interactable off disables
// the selectables below, blocks-raycasts off takes the graphics below out of hit tests. Groups
// above combine unless ignoreParentGroups is set.
class CanvasGroup : public Component {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool value) { ignoreParentGroups_ = value; }

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace eng
