#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/draw/Sprite.h"
#include "game/Items/ItemData.h"
#include "game/UI/UITheme.h"

namespace eng {
class Button;
class GameObject;
class IconCache;
class Image;
class InputField;
class Scene;
class TextLabel;
}  // namespace eng

namespace game {

// The themed widgets every screen is built from: panels, slots, buttons with a label, text
// labels, icons and bars. Colours and sizes come from the theme; panels, slots and buttons are
// sliced rounded rectangles made once per colour pair and shared. Icons are glyphs of the colour
// emoji font from the icon cache; a glyph the font lacks becomes a tile of the given colour with
// a letter on it. Works headless (icons are then placeholders of the same size).
//
// Every call creates a child of `parent` with a default rect (100 x 100 at the parent's centre,
// buttons at least the minimum touch target) and returns its main component; place it with the
// helpers below or with a layout group. The theme and icon cache are handed over at the
// composition root and must outlive the kit.
class UIKit {
 public:
  enum class PanelStyle { Panel, Slot, Accent };
  enum class ButtonStyle { Primary, Secondary, Danger };

  UIKit(eng::Scene& scene, std::shared_ptr<const UITheme> theme, eng::IconCache& icons);

  const UITheme& Theme() const { return *theme_; }
  eng::IconCache& Icons() const { return icons_; }

  // A full-size background in the theme's background colour (for a screen root); it reaches over
  // the bands beside the layout on a wide screen.
  eng::Image& Background(eng::GameObject& parent, const std::string& name);
  eng::Image& Panel(eng::GameObject& parent, const std::string& name,
                    PanelStyle style = PanelStyle::Panel);
  // An item slot; with a rarity its edge takes the rarity colour.
  eng::Image& Slot(eng::GameObject& parent, const std::string& name,
                   std::optional<Rarity> rarity = std::nullopt);
  eng::TextLabel& Label(eng::GameObject& parent, const std::string& name, std::string text,
                        UITheme::TextRole role = UITheme::TextRole::Body);
  // A button whose label ("Label" child) is centred on it; pressed shows through the button's
  // tint, disabled and selected through its ButtonLook.
  eng::Button& Button(eng::GameObject& parent, const std::string& name, std::string label,
                      ButtonStyle style = ButtonStyle::Primary);
  // Interactable or not; a button that is not shows as a flat panel with a muted, legible label.
  void SetButtonEnabled(eng::Button& button, bool enabled) const;
  // The selected tab of a row shows the accent fill (and takes no taps); the others their style.
  static void SetTabSelected(eng::Button& button, bool selected);
  // A single-line text field on a slot background, one touch target high, with its text
  // ("Text" child) and a muted placeholder ("Placeholder"); limit in code points (0: none).
  eng::InputField& TextField(eng::GameObject& parent, const std::string& name,
                             std::string placeholder, int characterLimit = 0);
  // An icon `size` units square. Without the glyph in the font: a rounded tile in `tileColor`
  // (the accent colour when absent) with `letter` (its first code point, "?" when empty).
  eng::Image& Icon(eng::GameObject& parent, const std::string& name, std::string_view glyph,
                   float size, std::string_view letter = {},
                   std::optional<eng::Color> tileColor = std::nullopt);
  // A horizontal bar: a slot-coloured track and, inside its edge line, a fill of the colour
  // (child "Track/Fill") covering the fraction of the track; returns the fill. SetBarFraction
  // moves it (clamped to 0..1; NaN reads 0).
  eng::Image& Bar(eng::GameObject& parent, const std::string& name, float fraction,
                  eng::Color fill);
  static void SetBarFraction(eng::Image& fill, float fraction);

  // Placement in reference units. Stretch fills the parent less an inset on every side;
  // PlaceTopLeft anchors at the parent's top-left corner, `offset` measured right and down.
  static void Stretch(eng::GameObject& object, float inset = 0);
  static void PlaceTopLeft(eng::GameObject& object, eng::Vector2 offset, eng::Vector2 size);
  static void PlaceCentered(eng::GameObject& object, eng::Vector2 offset, eng::Vector2 size);

  // The shared sliced sprite of a fill and edge colour at the theme's radius and edge width.
  std::shared_ptr<eng::Sprite> RoundedSprite(eng::Color fill, eng::Color edge);

 private:
  eng::Image& SlicedImage(eng::GameObject& object, eng::Color fill, eng::Color edge);

  eng::Scene& scene_;
  std::shared_ptr<const UITheme> theme_;
  eng::IconCache& icons_;
  std::map<std::tuple<unsigned, unsigned>, std::shared_ptr<eng::Sprite>> sprites_;
};

}  // namespace game
