/*
 * Fills in and writes a countdown strip from whatever parts are already wired or present. EnsureUi
 * runs first in each method that uses the parts, so SetCountdown and SetVisible work even before
 * Awake. A part that is found keeps its look and a part made here gets default styling, while
 * ApplyDefaultLayoutIfNeeded restyles both kinds.
 */
#include "game/UI/Maps/MapCountdownPanel.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace game {

void MapCountdownPanel::Awake() { EnsureUi(); }

void MapCountdownPanel::EnsureUi() {
  eng::GameObject& self = GetGameObject();
  // Each step runs only while its reference is empty, so repeated calls add nothing twice and undo
  // no styling.
  if (!root) root = &self;
  if (!backgroundImage) {
    if (auto* image = self.GetComponent<eng::Image>()) {
      backgroundImage = image;
    } else {
      auto& added = self.AddComponent<eng::Image>();
      added.SetColor(DefaultPanelBackgroundColor);
      backgroundImage = &added;
    }
  }
  if (!countdownText) {
    // Looks at direct children only; a child of that name without a TextLabel is passed over.
    for (eng::Transform* child : GetTransform().Children())
      if (child->GetGameObject().Name() == "CountdownText")
        if (auto* label = child->GetGameObject().GetComponent<eng::TextLabel>()) {
          countdownText = label;
          break;
        }
  }
  if (!countdownText) {
    eng::GameObject& child = GetScene().CreateUIObject("CountdownText", self);
    auto& label = child.AddComponent<eng::TextLabel>();
    ApplyDefaultTextLayout(&label);
    countdownText = &label;
  }
}

void MapCountdownPanel::ApplyDefaultLayoutIfNeeded() {
  EnsureUi();
  if (auto* rect = root ? root->GetTransformAs<eng::RectTransform>() : nullptr) {
    // Equal anchors make the size delta the real size, and the top pivot hangs the strip 28 units
    // below the parent's top edge.
    rect->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    rect->SetPivot({0.5f, 1.f});
    rect->SetAnchoredPosition(DefaultAnchoredPosition);
    rect->SetSizeDelta(DefaultPanelSize);
  }
  if (auto* image = backgroundImage.Get()) image->SetColor(DefaultPanelBackgroundColor);
  if (auto* text = countdownText.Get()) {
    ApplyDefaultTextLayout(text);
    // Only blank text is replaced, so a countdown already showing survives.
    if (eng::Text::IsBlank(text->GetText())) text->SetText("剩余时间: 00:00");
  }
}

void MapCountdownPanel::ApplyDefaultTextLayout(eng::TextLabel* text) {
  if (!text) return;
  if (auto* rect = text->GetGameObject().GetTransformAs<eng::RectTransform>()) {
    rect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    // Insets from the stretched edges: a 320 by 64 panel leaves 296 by 48 for the text.
    rect->SetOffsetMin({12.f, 8.f});
    rect->SetOffsetMax({-12.f, -8.f});
  }
  text->SetFontSize(30.f);
  text->SetBold(true);
  text->SetAlignment(eng::TextAnchor::MiddleCenter);
}

void MapCountdownPanel::SetCountdown(const std::string& prefix, int totalSeconds,
                                     eng::Color normalColor, eng::Color dangerColor,
                                     bool isDanger) {
  EnsureUi();
  auto* text = countdownText.Get();
  if (!text) return;
  text->SetText(prefix + FormatCountdownTime(totalSeconds));
  text->SetColor(isDanger ? dangerColor : normalColor);
}

void MapCountdownPanel::SetVisible(bool visible) {
  EnsureUi();
  if (auto* r = root.Get()) r->SetActive(visible);
}

std::string MapCountdownPanel::FormatCountdownTime(int totalSeconds) {
  // Clamped before the division, since -5 would otherwise print as "00:-5".
  const int total = totalSeconds < 0 ? 0 : totalSeconds;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", total / 60, total % 60);
  return buffer;
}

}  // namespace game
