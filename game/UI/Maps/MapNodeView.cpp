/*
 * Draws one map node and decides whether it can be tapped. Create builds the object with its
 * collider, disc and glyph; Setup then gives it an id, a kind, a place and a click handler, and
 * SetVisualState takes colour and tap-ability from ResolveVisual. Colours reach the renderers
 * through ApplyColor, either at once or step by step from the LerpColor routine, whose handle is
 * kept so that a later change can stop it. OnTap goes by the collider's enabled flag, which
 * SetVisualState sets.
 */
#include "game/UI/Maps/MapNodeView.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/Texture.h"
#include "engine/render/CircleCollider2D.h"
#include "engine/render/Collider2D.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

std::shared_ptr<eng::Sprite> MapNodeView::DiscSprite() {
  static const std::shared_ptr<eng::Sprite> disc = [] {
    constexpr int kSize = 96;
    std::vector<std::uint8_t> pixels(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Measured from the pixel's centre, so the disc is symmetric: column 0 gives -47.5 and
        // column 95 gives 47.5.
        const float dx = x + 0.5f - kSize / 2.f, dy = y + 0.5f - kSize / 2.f;
        const float d = std::sqrt(dx * dx + dy * dy);
        // A filled disc with a brighter rim, anti-aliased over one pixel.
        const float alpha = eng::Mathf::Clamp01(kSize / 2.f - d);
        // The outer 6 pixels, beyond a distance of 42, stay full white; inside, 0.82 gives a grey
        // of 209, which the state colour then tints.
        const float shade = d > kSize / 2.f - 6 ? 1.f : 0.82f;
        std::uint8_t* p = &pixels[static_cast<size_t>((y * kSize + x) * 4)];
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>(255 * shade);
        p[3] = static_cast<std::uint8_t>(255 * alpha);
      }
    auto texture = eng::Texture::CreateFromPixels(kSize, kSize, std::move(pixels), "MapNodeDisc");
    return eng::Sprite::Create(texture, eng::Rect{0, 0, kSize, kSize}, {0.5f, 0.5f}, kSize,
                               "MapNodeDisc");
  }();
  return disc;
}

MapNodeView& MapNodeView::Create(eng::Transform& parent, float radius, int sortingOrder) {
  eng::Scene& scene = parent.GetGameObject().GetScene();
  eng::GameObject& root = scene.CreateObject("MapNode", &parent);
  root.AddComponent<eng::CircleCollider2D>().SetRadius(radius);
  eng::GameObject& disc = scene.CreateObject("Disc", root);
  // The 96-pixel sprite is made at 96 pixels per unit, so it is one unit wide and a scale of the
  // diameter makes the picture match the collider.
  disc.GetTransform().SetLocalScale({2 * radius, 2 * radius, 1});
  auto& discRenderer = disc.AddComponent<eng::SpriteRenderer>();
  discRenderer.SetSprite(DiscSprite());
  discRenderer.SetSortingOrder(sortingOrder);
  eng::GameObject& glyph = scene.CreateObject("Glyph", root);
  auto& glyphRenderer = glyph.AddComponent<eng::SpriteRenderer>();
  glyphRenderer.SetSortingOrder(sortingOrder + 1);
  // Added after the collider and the disc so that Awake can find them; nodeCollider is not
  // assigned here and comes from that lookup.
  auto& view = root.AddComponent<MapNodeView>();
  view.iconRenderer = discRenderer;
  view.glyphRenderer = glyphRenderer;
  // All three kinds share the disc, so they look alike until the caller sets glyph sprites or
  // other pictures.
  view.normalNodeSprite = view.hiddenNodeSprite = view.evacNodeSprite = DiscSprite();
  return view;
}

void MapNodeView::Awake() {
  if (!nodeCollider)
    if (auto* collider = GetGameObject().GetComponent<eng::Collider2D>()) nodeCollider = collider;
  if (!iconRenderer)
    if (auto* renderer = GetGameObject().GetComponentInChildren<eng::SpriteRenderer>(true))
      iconRenderer = renderer;
}

void MapNodeView::Setup(const MapNodeData& node, MapNodeType runtimeNodeType,
                        ClickHandler onClick) {
  nodeId_ = node.nodeId;
  nodeType_ = runtimeNodeType;
  clickHandler_ = std::move(onClick);
  GetTransform().SetLocalPosition({node.position.x, node.position.y, 0});
  ApplyTypeSprite(runtimeNodeType);
}

// A kind with no sprite set leaves the renderer's present picture in place.
void MapNodeView::ApplyTypeSprite(MapNodeType type) {
  if (auto* renderer = iconRenderer.Get()) {
    const auto& sprite = type == MapNodeType::Evac     ? evacNodeSprite
                         : type == MapNodeType::Hidden ? hiddenNodeSprite
                                                       : normalNodeSprite;
    if (sprite) renderer->SetSprite(sprite);
  }
  if (auto* glyph = glyphRenderer.Get()) {
    const auto& sprite = type == MapNodeType::Evac     ? evacGlyph
                         : type == MapNodeType::Hidden ? hiddenGlyph
                                                       : normalGlyph;
    if (sprite) glyph->SetSprite(sprite);
  }
}

void MapNodeView::ResolveVisual(MapNodeVisualState state, bool isExplored, eng::Color& color,
                                bool& canInteract) const {
  // A locked node that is explored still takes taps; what a tap on it means is left to the click
  // handler.
  canInteract = isExplored && state != MapNodeVisualState::HiddenUndiscovered;
  // Fog wins over the state: an unexplored node looks the same whether it is locked, cleared or
  // hidden.
  if (!isExplored) {
    color = unrevealedFogColor;
    return;
  }
  switch (state) {
    case MapNodeVisualState::HiddenUndiscovered:
      color = hiddenUndiscoveredColor;
      break;
    case MapNodeVisualState::Locked:
      color = lockedColor;
      break;
    case MapNodeVisualState::Reachable:
      color = reachableColor;
      break;
    case MapNodeVisualState::Current:
      color = currentColor;
      break;
    case MapNodeVisualState::Visited:
      color = visitedColor;
      break;
    case MapNodeVisualState::Cleared:
      color = clearedColor;
      break;
  }
}

void MapNodeView::SetVisualState(MapNodeVisualState state, bool isExplored,
                                 float transitionDuration, bool instant) {
  auto* renderer = iconRenderer.Get();
  if (!renderer) return;
  ApplyTypeSprite(nodeType_);
  eng::Color color;
  bool canInteract = false;
  ResolveVisual(state, isExplored, color, canInteract);
  // Taps follow the new state at once, even while the colour is still fading towards it.
  if (auto* collider = nodeCollider.Get()) collider->SetEnabled(canInteract);
  // The glyph shows the kind only once the node is known; an undiscovered hidden node keeps its
  // question mark faint.
  glyphAlpha_ = !isExplored ? 0.f : state == MapNodeVisualState::HiddenUndiscovered ? 0.5f : 1.f;
  // Two fades running together would both write the colour each frame, so the old one ends first.
  if (colorRoutine_) StopRoutine(colorRoutine_);
  colorRoutine_.Reset();
  // A fade to the colour already shown would only repaint it.
  if (transitionDuration <= 0 || instant || !GetGameObject().ActiveInHierarchy() ||
      renderer->GetColor() == color) {
    // Needed even when the disc colour already matches, because the glyph's alpha may have
    // changed.
    ApplyColor(color);
    return;
  }
  // Starting from the colour now on screen lets an interrupted fade turn without a jump.
  colorRoutine_ = StartRoutine(LerpColor(renderer->GetColor(), color, transitionDuration));
}

void MapNodeView::ApplyColor(eng::Color color) {
  if (auto* renderer = iconRenderer.Get()) renderer->SetColor(color);
  if (auto* glyph = glyphRenderer.Get())
    glyph->SetColor(eng::Color::White().WithAlpha(glyphAlpha_));
}

// Steps once a frame: with a duration of 0.2 and frames of 0.1, t is 0.5, then 1, and the next
// frame sets the exact end colour and clears the handle, so IsFading turns false.
eng::Routine MapNodeView::LerpColor(eng::Color from, eng::Color to, float duration) {
  float elapsed = 0.f;
  while (true) {
    if (elapsed >= duration) {
      ApplyColor(to);
      colorRoutine_.Reset();
      co_return;
    }
    elapsed += eng::Time::DeltaTime();
    const float t = duration > 0 ? eng::Mathf::Clamp01(elapsed / duration) : 1.f;
    ApplyColor(eng::Color::Lerp(from, to, t));
    co_await eng::NextFrame{};
  }
}

bool MapNodeView::TakesTaps() const {
  auto* collider = nodeCollider.Get();
  return collider && collider->Enabled();
}

void MapNodeView::OnTap() {
  // The id is empty until Setup has run, so an early tap does nothing.
  if (!TakesTaps() || nodeId_.empty()) return;
  if (clickHandler_) clickHandler_(nodeId_);
}

}  // namespace game
