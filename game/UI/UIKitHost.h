#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace eng {
class GlyphRasterizer;
class IconCache;
}  // namespace eng

namespace game {

class UIKit;
class UITheme;

// Keeps the screens' common ground alive with the scene: the theme, the icon cache over the
// backend's colour emoji font, and the widget kit built on both. Made by the composition root,
// which hands it to the screens it builds; nothing looks it up globally. Setup replaces what was
// there (sprites already handed out stay valid).
class UIKitHost : public eng::Component {
 public:
  UIKitHost();
  ~UIKitHost() override;

  // glyphs: the backend's (null: placeholder icons); it must outlive this component.
  void Setup(std::shared_ptr<const UITheme> theme, eng::GlyphRasterizer* glyphs);

  // Before Setup: the built-in theme and placeholder icons.
  UIKit& Kit();
  const UITheme& Theme();
  eng::IconCache& Icons();

 private:
  std::shared_ptr<const UITheme> theme_;
  std::unique_ptr<eng::IconCache> icons_;
  std::unique_ptr<UIKit> kit_;
};

}  // namespace game
