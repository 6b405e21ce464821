/*
 * Builds the themed widgets by creating a UI object, adding its components and styling them from
 * the theme. Composite widgets reuse the simple ones: captions, field texts and icon letters come
 * from Label, and rounded backgrounds go through SlicedImage to RoundedSprite, whose cache is the
 * kit's own changing state. The setters for buttons, tabs and bars later adjust widgets that are
 * already built, while the placement helpers overwrite anchors, pivot and offsets, so any finer
 * adjustment of a rectangle has to follow them.
 */
#include "game/UI/UIKit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/render/IconCache.h"
#include "engine/render/RoundedRectSprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/UI/ButtonLook.h"

namespace game {

namespace {

// How far a screen's background reaches past each side of the 1080-wide layout: the bands of
// screens up to twice as wide as they are tall.
constexpr float kBandReach = 1080;

// The theme's light or dark text, whichever stands out more on the fill.
eng::Color ReadableOn(eng::Color fill, const UITheme::Palette& p) {
  // Relative luminance as in the WCAG contrast formula: each sRGB channel is made linear before
  // the weights apply. The ratio below runs from 1 for equal luminance to 21 for black on white,
  // (1 + 0.05) / (0 + 0.05). Alpha plays no part.
  const auto luminance = [](eng::Color c) {
    const auto linear = [](float v) {
      return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
  };
  const float f = luminance(fill);
  const auto ratio = [f, &luminance](eng::Color text) {
    const float t = luminance(text);
    return (std::max(f, t) + 0.05f) / (std::min(f, t) + 0.05f);
  };
  // On a tie the ordinary text colour wins.
  return ratio(p.text) >= ratio(p.accentText) ? p.text : p.accentText;
}

// Packs a colour into 32 bits, red highest and alpha lowest, for use as a cache key. Channels are
// clamped and rounded, so {1, 0.5, 0, 1} gives 0xFF8000FF, and colours closer than one 8-bit step
// can share a key.
unsigned Packed(eng::Color c) {
  auto byte = [](float v) { return unsigned(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

// Dereferences without a check, so the object must carry a RectTransform.
eng::RectTransform& RectOf(eng::GameObject& object) {
  return *object.GetTransformAs<eng::RectTransform>();
}

// The decoder moves `end` past the first code point, so a multi-byte letter is kept whole: "é" in
// its two-byte form yields both bytes.
std::string FirstCodePoint(std::string_view text) {
  if (text.empty()) return "?";
  std::size_t end = 0;
  eng::Text::DecodeUtf8(text, end);
  return std::string(text.substr(0, end));
}

}  // namespace

// A null theme is replaced by a default one, so the rest of the kit can dereference theme_
// unchecked.
UIKit::UIKit(eng::Scene& scene, std::shared_ptr<const UITheme> theme, eng::IconCache& icons)
    : scene_(scene),
      theme_(theme ? std::move(theme) : std::make_shared<UITheme>()),
      icons_(icons) {}

std::shared_ptr<eng::Sprite> UIKit::RoundedSprite(eng::Color fill, eng::Color edge) {
  // The lookup inserts a null entry for a new pair, and the reference lets the new sprite be
  // stored in place. Colours alone suffice as the key because radius and edge width come from the
  // one theme the kit keeps. The map holds its sprites for as long as the kit lives.
  auto& slot = sprites_[{Packed(fill), Packed(edge)}];
  if (!slot)
    slot = eng::RoundedRectSprite::Create(theme_->cornerRadius, theme_->edgeWidth, fill, edge);
  return slot;
}

eng::Image& UIKit::SlicedImage(eng::GameObject& object, eng::Color fill, eng::Color edge) {
  auto& image = object.AddComponent<eng::Image>();
  image.SetSprite(RoundedSprite(fill, edge));
  image.SetType(eng::Image::Type::Sliced);
  return image;
}

eng::Image& UIKit::Background(eng::GameObject& parent, const std::string& name) {
  eng::GameObject& object = scene_.CreateUIObject(name, parent);
  // Has to precede the two offset calls, since Stretch sets both offsets itself and would undo the
  // widening.
  Stretch(object);
  // Past the sides of the layout too, over the bands a screen wider than it leaves.
  RectOf(object).SetOffsetMin({-kBandReach, 0});
  RectOf(object).SetOffsetMax({kBandReach, 0});
  auto& image = object.AddComponent<eng::Image>();
  image.SetColor(theme_->palette.background);
  return image;
}

eng::Image& UIKit::Panel(eng::GameObject& parent, const std::string& name, PanelStyle style) {
  eng::GameObject& object = scene_.CreateUIObject(name, parent);
  const UITheme::Palette& p = theme_->palette;
  switch (style) {
    case PanelStyle::Slot:
      return SlicedImage(object, p.slot, p.panelEdge);
    case PanelStyle::Accent:
      return SlicedImage(object, p.accent, p.accent);
    case PanelStyle::Panel:
      break;
  }
  return SlicedImage(object, p.panel, p.panelEdge);
}

eng::Image& UIKit::Slot(eng::GameObject& parent, const std::string& name,
                        std::optional<Rarity> rarity) {
  eng::GameObject& object = scene_.CreateUIObject(name, parent);
  const UITheme::Palette& p = theme_->palette;
  return SlicedImage(object, p.slot, rarity ? theme_->RarityColor(*rarity) : p.panelEdge);
}

eng::TextLabel& UIKit::Label(eng::GameObject& parent, const std::string& name, std::string text,
                             UITheme::TextRole role) {
  eng::GameObject& object = scene_.CreateUIObject(name, parent);
  auto& label = object.AddComponent<eng::TextLabel>();
  label.SetFontSize(theme_->FontSize(role));
  label.SetBold(role == UITheme::TextRole::Title);
  label.SetColor(role == UITheme::TextRole::Small ? theme_->palette.mutedText
                                                  : theme_->palette.text);
  label.SetAlignment(eng::TextAnchor::MiddleLeft);
  // Text takes no pointer hits, so a caption does not block the button or field it lies on.
  label.SetRaycastTarget(false);
  label.SetText(std::move(text));
  return label;
}

eng::Button& UIKit::Button(eng::GameObject& parent, const std::string& name, std::string label,
                           ButtonStyle style) {
  eng::GameObject& object = scene_.CreateUIObject(name, parent);
  const UITheme::Palette& p = theme_->palette;
  // These are the Primary colours; the branches below replace them for the other two styles.
  eng::Color fill = p.accent, edge = p.accent, text = p.accentText;
  if (style == ButtonStyle::Secondary) {
    fill = p.panel;
    edge = p.accent;
    text = p.text;
  } else if (style == ButtonStyle::Danger) {
    fill = p.danger;
    edge = p.danger;
    text = p.accentText;  // the light text lacks contrast on the red
  }
  eng::Image& background = SlicedImage(object, fill, edge);
  const float touch = theme_->minTouchTarget;
  // The starting width is three touch targets, but the layout minimum is only one: with a target
  // of 90 units the button starts at 270 by 90 and asks a layout group for at least 90 by 90.
  RectOf(object).SetSizeDelta({touch * 3, touch});
  auto& element = object.AddComponent<eng::LayoutElement>();
  element.SetMinWidth(touch);
  element.SetMinHeight(touch);
  auto& button = object.AddComponent<eng::Button>();
  button.SetTargetGraphic(&background);
  eng::ColorBlock colors;
  // The tints multiply the background's own colour, so white leaves it unchanged and only a press
  // darkens it. The zero fade makes the change immediate.
  colors.highlightedColor = eng::Color::White();  // touch screens have no hover
  colors.selectedColor = eng::Color::White();
  colors.pressedColor = {0.8f, 0.8f, 0.8f, 1};  // dark enough to see, light enough to read
  colors.disabledColor = eng::Color::White();   // the look below shows it
  colors.fadeDuration = 0;
  button.SetColors(colors);

  eng::TextLabel& caption = Label(object, "Label", std::move(label), UITheme::TextRole::Body);
  Stretch(caption.GetGameObject(), theme_->spacing * 0.5f);
  caption.SetColor(text);
  caption.SetBold(true);
  caption.SetAlignment(eng::TextAnchor::MiddleCenter);
  auto& look = object.AddComponent<ButtonLook>();
  // The look is given this kit's address, so the kit must stay in place and outlive the button.
  // The colours stored next are the ones to return to when the button is neither disabled nor
  // selected.
  look.kit = this;
  look.normal = {fill, edge, text};
  look.background = &background;
  look.label = &caption;
  return button;
}

eng::InputField& UIKit::TextField(eng::GameObject& parent, const std::string& name,
                                  std::string placeholder, int characterLimit) {
  eng::GameObject& object = scene_.CreateUIObject(name, parent);
  const UITheme::Palette& p = theme_->palette;
  SlicedImage(object, p.slot, p.panelEdge);
  RectOf(object).SetSizeDelta({theme_->minTouchTarget * 6, theme_->minTouchTarget});
  auto& element = object.AddComponent<eng::LayoutElement>();
  element.SetMinHeight(theme_->minTouchTarget);
  auto& field = object.AddComponent<eng::InputField>();
  eng::ColorBlock colors;
  colors.highlightedColor = eng::Color::White();
  colors.pressedColor = eng::Color::White();
  // A field gets no ButtonLook, so its disabled state has to show through the tint.
  colors.disabledColor = {0.55f, 0.55f, 0.55f, 0.6f};
  colors.fadeDuration = 0;
  field.SetColors(colors);
  // Inset from the sides only: a line of body text needs nearly the whole height.
  const float inset = theme_->padding * 0.75f;
  eng::TextLabel& text = Label(object, "Text", "", UITheme::TextRole::Body);
  Stretch(text.GetGameObject());
  RectOf(text.GetGameObject()).SetOffsetMin({inset, 0});
  RectOf(text.GetGameObject()).SetOffsetMax({-inset, 0});
  // Typed text runs on in one line instead of wrapping to a second one that the field has no
  // height for.
  text.SetHorizontalOverflow(eng::HorizontalWrapMode::Overflow);
  eng::TextLabel& hint =
      Label(object, "Placeholder", std::move(placeholder), UITheme::TextRole::Body);
  Stretch(hint.GetGameObject());
  // Same insets as the text above, so typing starts where the placeholder stood.
  RectOf(hint.GetGameObject()).SetOffsetMin({inset, 0});
  RectOf(hint.GetGameObject()).SetOffsetMax({-inset, 0});
  hint.SetColor(p.mutedText);
  field.SetTextComponent(&text);
  field.SetPlaceholder(&hint);
  field.SetCharacterLimit(characterLimit);
  return field;
}

void UIKit::SetButtonEnabled(eng::Button& button, bool enabled) const {
  button.SetInteractable(enabled);
  // Refreshed after the flag has changed, so that the look can follow the new state. A button
  // without a ButtonLook only has its flag changed.
  if (auto* look = button.GetGameObject().GetComponent<ButtonLook>()) look->Refresh();
}

void UIKit::SetTabSelected(eng::Button& button, bool selected) {
  // The selected tab stops taking taps, so its own page cannot be chosen again. Only this one
  // button changes: when the selection moves, the caller must also call this with false for the
  // tab that loses it.
  button.SetInteractable(!selected);
  ButtonLook::SetSelected(button, selected);
}

eng::Image& UIKit::Icon(eng::GameObject& parent, const std::string& name, std::string_view glyph,
                        float size, std::string_view letter, std::optional<eng::Color> tileColor) {
  eng::GameObject& object = scene_.CreateUIObject(name, parent);
  RectOf(object).SetSizeDelta({size, size});
  // With a sprite from the cache, the icon is a plain image and the letter and tile colour go
  // unused. Both paths return an image of the same rectangle, with pointer hits off so that an
  // icon on a button does not take its taps.
  if (auto sprite = icons_.Get(glyph)) {
    auto& image = object.AddComponent<eng::Image>();
    image.SetSprite(std::move(sprite));
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    return image;
  }
  const eng::Color tile = tileColor.value_or(theme_->palette.accent);
  eng::Image& image = SlicedImage(object, tile, tile);
  image.SetRaycastTarget(false);
  eng::TextLabel& mark = Label(object, "Letter", FirstCodePoint(letter), UITheme::TextRole::Body);
  Stretch(mark.GetGameObject());
  // The letter takes about half the tile's height but never less than 8: a size of 40 gives 22,
  // while a size of 10 would give 6 and is raised to 8.
  mark.SetFontSize(std::max(8.0f, std::round(size * 0.55f)));
  mark.SetBold(true);
  mark.SetAlignment(eng::TextAnchor::MiddleCenter);
  mark.SetColor(ReadableOn(tile, theme_->palette));
  return image;
}

eng::Image& UIKit::Bar(eng::GameObject& parent, const std::string& name, float fraction,
                       eng::Color fill) {
  eng::GameObject& object = scene_.CreateUIObject(name, parent);
  const UITheme::Palette& p = theme_->palette;
  SlicedImage(object, p.slot, p.panelEdge).SetRaycastTarget(false);
  // The fill moves inside the edge line, so its width is the fraction of the track.
  eng::GameObject& track = scene_.CreateUIObject("Track", object);
  Stretch(track, theme_->edgeWidth);
  eng::GameObject& fillObject = scene_.CreateUIObject("Fill", track);
  auto& rect = RectOf(fillObject);
  // Pinned to the track's left edge with zero offsets, the fill takes its width from the anchors
  // alone. SetBarFraction then needs to move only the right anchor: on a track 200 units wide, a
  // fraction of 0.25 makes the fill 50 wide.
  rect.SetPivot({0, 0.5f});
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetOffsetMin({0, 0});
  rect.SetOffsetMax({0, 0});
  auto& image = fillObject.AddComponent<eng::Image>();
  image.SetColor(fill);
  image.SetRaycastTarget(false);
  SetBarFraction(image, fraction);
  return image;
}

void UIKit::SetBarFraction(eng::Image& fill, float fraction) {
  // The finite check comes first because clamping a NaN would return the NaN. It also turns both
  // infinities into 0, so positive infinity shows an empty bar rather than a full one.
  fraction = std::clamp(std::isfinite(fraction) ? fraction : 0.0f, 0.0f, 1.0f);
  RectOf(fill.GetGameObject()).SetAnchorMax({fraction, 1});
  // An empty bar hides its fill image altogether; a later positive fraction switches it on again.
  fill.SetEnabled(fraction > 0);
}

void UIKit::Stretch(eng::GameObject& object, float inset) {
  auto& rect = RectOf(object);
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetPivot({0.5f, 0.5f});
  rect.SetOffsetMin({inset, inset});
  // The upper-right offset is negative because offsets are measured right and up from the anchors,
  // so moving inwards means going below zero. An inset of 10 in a 200 by 100 parent leaves 180 by
  // 80.
  rect.SetOffsetMax({-inset, -inset});
}

void UIKit::PlaceTopLeft(eng::GameObject& object, eng::Vector2 offset, eng::Vector2 size) {
  auto& rect = RectOf(object);
  rect.SetAnchors({0, 1}, {0, 1});
  rect.SetPivot({0, 1});
  // The vertical axis points up, so the downward offset is negated: {10, 20} puts the object's
  // top-left corner 10 right of and 20 below the parent's.
  rect.SetAnchoredPosition({offset.x, -offset.y});
  rect.SetSizeDelta(size);
}

void UIKit::PlaceCentered(eng::GameObject& object, eng::Vector2 offset, eng::Vector2 size) {
  auto& rect = RectOf(object);
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetPivot({0.5f, 0.5f});
  // Unlike in PlaceTopLeft, the offset is passed on unchanged, so a positive y moves the object up
  // from the centre.
  rect.SetAnchoredPosition(offset);
  rect.SetSizeDelta(size);
}

}  // namespace game
