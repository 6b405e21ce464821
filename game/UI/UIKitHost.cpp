/*
 * Builds the theme, the icon cache and the widget kit in that order, and each getter first runs
 * the default setup when no kit exists yet.
 */
#include "game/UI/UIKitHost.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/render/IconCache.h"
#include "game/UI/UIKit.h"
#include "game/UI/UITheme.h"

namespace game {

UIKitHost::UIKitHost() = default;
UIKitHost::~UIKitHost() = default;

void UIKitHost::Setup(std::shared_ptr<const UITheme> theme, eng::GlyphRasterizer* glyphs) {
  theme_ = theme ? std::move(theme) : std::make_shared<UITheme>();
  // The old kit was built on the cache replaced next, so it has to go first.
  kit_.reset();
  icons_ = std::make_unique<eng::IconCache>(glyphs);
  kit_ = std::make_unique<UIKit>(GetGameObject().GetScene(), theme_, *icons_);
}

UIKit& UIKitHost::Kit() {
  if (!kit_) Setup(nullptr, nullptr);
  return *kit_;
}

const UITheme& UIKitHost::Theme() {
  Kit();
  return *theme_;
}

eng::IconCache& UIKitHost::Icons() {
  Kit();
  return *icons_;
}

}  // namespace game
