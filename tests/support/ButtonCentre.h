#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

// The centre, in screen pixels (origin bottom-left), of the first button named `name` under
// `root` (hidden ones included), for tapping it with the injected pointer. Fails the test when
// there is none.
inline eng::Vector2 ButtonCentre(const eng::GameObject& root, std::string_view name) {
  for (eng::Button* button : root.GetComponentsInChildren<eng::Button>(true)) {
    if (button->GetGameObject().Name() != name) continue;
    const auto corners =
        button->GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }
  ADD_FAILURE() << "no button " << name;
  return {};
}
