#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"

namespace eng {
class GameObject;
class Image;
class TextLabel;
}  // namespace eng

namespace game {

// The time left of a timed map: a dark strip at the top centre with "prefix MM:SS". Fills in
// its missing parts on wake (root = own object, background = own image, text = the
// "CountdownText" child, each made when absent). Not a UIPanel: the map controller shows,
// hides and writes it.
class MapCountdownPanel : public eng::Component {
 public:
  static constexpr eng::Vector2 DefaultPanelSize{320.f, 64.f};
  static constexpr eng::Vector2 DefaultAnchoredPosition{0.f, -28.f};
  static constexpr eng::Color DefaultPanelBackgroundColor{0.f, 0.f, 0.f, 0.45f};

  eng::Ref<eng::GameObject> root;
  eng::Ref<eng::Image> backgroundImage;
  eng::Ref<eng::TextLabel> countdownText;

  void Awake() override;

  void EnsureUi();
  void SetCountdown(const std::string& prefix, int totalSeconds, eng::Color normalColor,
                    eng::Color dangerColor, bool isDanger);
  void SetVisible(bool visible);
  void ApplyDefaultLayoutIfNeeded();
  // MM:SS with at least two digits each; negative counts as 0 (3725 gives 62:05).
  static std::string FormatCountdownTime(int totalSeconds);
  static void ApplyDefaultTextLayout(eng::TextLabel* text);
};

}  // namespace game
