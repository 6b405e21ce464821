/*
 * Sizes a UI root during layout: OnEnable centres it and marks the layout dirty, and the layout
 * callbacks run Fit, which applies SizeFor to the parent's height and the screen size.
 */
#include "game/UI/ScreenColumn.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/UI/ScreenWidthAdapter.h"

namespace game {

ScreenColumn& ScreenColumn::Install(eng::GameObject& root) {
  auto& adapter = root.AddComponent<ScreenWidthAdapter>();
  adapter.scaleClamp = {0.5f, 1.f};
  return root.AddComponent<ScreenColumn>();
}

eng::Vector2 ScreenColumn::SizeFor(float canvasHeight, int screenWidth, int screenHeight) const {
  const ScreenWidthAdapter* adapter = GetGameObject().GetComponent<ScreenWidthAdapter>();
  const float factor = adapter ? adapter->FactorFor(screenWidth, screenHeight) : 1.f;
  // On a 1080 x 2400 screen the factor is 0.45 / 0.5625 = 0.8, so a canvas height of 1920 gives
  // 1080 x 2400, which the adapter's scale brings back to 864 x 1920.
  return {referenceWidth, factor > 0.f ? canvasHeight / factor : canvasHeight};
}

void ScreenColumn::OnEnable() {
  if (auto* rect = GetGameObject().GetTransformAs<eng::RectTransform>()) {
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition({0, 0});
    rect->MarkLayoutDirty();
  }
}

void ScreenColumn::Fit() {
  auto* rect = GetGameObject().GetTransformAs<eng::RectTransform>();
  if (!rect) return;
  rect->SetSizeDelta(SizeFor(rect->ParentSize().y, eng::Screen::Width(), eng::Screen::Height()));
}

}  // namespace game
