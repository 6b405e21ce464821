#pragma once

// Header-only so that benchmarks (which do not link the test support) can share it.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/VerticalLayoutGroup.h"

// MakeCanvas: a root overlay canvas with a 1080 x 1920 scaler, plus an event system object.
// MakeBox: a UI child anchored and pivoted at the parent's bottom-left, at (x, y) with a size.
// BuildElementCanvas: `elements` / 2 cells, 10 to a row, in rows of 34 units stacked from the top
// of a 1080-wide canvas; each cell an image with a two-colour label (two text runs) whose box fits
// its text. 1,000 elements fill one 1920-high screen; more run on below it like a long list.
// Returns the canvas object.
namespace uitest {

inline eng::GameObject& MakeCanvas(eng::Scene& scene, int sortingOrder = 0,
                                   bool withEventSystem = true) {
  eng::GameObject& canvasObject = scene.CreateUIObject("Canvas");
  auto& canvas = canvasObject.AddComponent<eng::Canvas>();
  canvas.SetSortingOrder(sortingOrder);
  canvasObject.AddComponent<eng::CanvasScaler>();
  if (withEventSystem && eng::EventSystem::Current() == nullptr) {
    scene.CreateObject("EventSystem").AddComponent<eng::EventSystem>();
  }
  return canvasObject;
}

inline eng::GameObject& MakeBox(eng::Scene& scene, eng::GameObject& parent, const std::string& name,
                                eng::Vector2 position, eng::Vector2 size) {
  eng::GameObject& box = scene.CreateUIObject(name, parent);
  auto* rect = box.GetTransformAs<eng::RectTransform>();
  rect->SetAnchors({0, 0}, {0, 0});
  rect->SetPivot({0, 0});
  rect->SetAnchoredPosition(position);
  rect->SetSizeDelta(size);
  return box;
}

inline eng::GameObject& BuildElementCanvas(eng::Scene& scene, int elements) {
  constexpr int kColumns = 10;
  constexpr float kRowHeight = 34;
  constexpr float kRowSpacing = 2;
  const int rows = (elements / 2 + kColumns - 1) / kColumns;
  eng::GameObject& canvasObject = MakeCanvas(scene, 0, false);
  eng::GameObject& list = scene.CreateUIObject("List", canvasObject);
  auto* listRect = list.GetTransformAs<eng::RectTransform>();
  listRect->SetAnchors({0, 1}, {1, 1});
  listRect->SetPivot({0.5f, 1});
  listRect->SetSizeDelta({0, float(rows) * (kRowHeight + kRowSpacing) - kRowSpacing});
  auto& column = list.AddComponent<eng::VerticalLayoutGroup>();
  column.SetSpacing(kRowSpacing);
  column.SetChildControlWidth(true);
  column.SetChildControlHeight(true);
  for (int row = 0; row < rows; ++row) {
    eng::GameObject& rowObject = scene.CreateUIObject("Row" + std::to_string(row), list);
    auto& line = rowObject.AddComponent<eng::HorizontalLayoutGroup>();
    line.SetSpacing(4);
    line.SetChildControlWidth(true);
    line.SetChildControlHeight(true);
    for (int cell = 0; cell < kColumns && (row * kColumns + cell) * 2 < elements; ++cell) {
      eng::GameObject& cellObject = scene.CreateUIObject("Cell", rowObject);
      auto& image = cellObject.AddComponent<eng::Image>();
      image.SetColor({0.2f, 0.3f, 0.4f, 1});
      eng::GameObject& labelObject = scene.CreateUIObject("Label", cellObject);
      auto* labelRect = labelObject.GetTransformAs<eng::RectTransform>();
      labelRect->SetAnchors({0, 0}, {1, 1});
      labelRect->SetSizeDelta({-8, -4});
      auto& label = labelObject.AddComponent<eng::TextLabel>();
      label.SetFontSize(14);
      label.SetText("物品 " + std::to_string(row * kColumns + cell) +
                    " <color=#F2BF40>Lv.3</color>");
      label.SetAlignment(eng::TextAnchor::MiddleCenter);
    }
  }
  return canvasObject;
}

}  // namespace uitest
