/*
 * Builds from code the scene objects that the battle view pools can hand out: a floating text, a
 * bullet tracer and a hit square. Each builder creates a root under the given parent, dresses it
 * with components and returns the root, keeping no state of its own. The sorting orders are tied
 * together so that effects overlap in a fixed way.
 */
#include "game/UI/Battle/BattleViewTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/draw/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Common/DrawOrder.h"
#include "game/UI/Battle/DamageTextPopup.h"

namespace game {

namespace {

constexpr int kPopupSortingOrder = DrawOrder::kBattlePopup;
// The tracer's trail sits one below this order and the hit impact one above, giving trail, bar,
// impact from back to front.
constexpr int kTracerSortingOrder = DrawOrder::kTracer;

}  // namespace

eng::GameObject* BattleViewTemplates::MakeDamageText(eng::Scene& scene, eng::Transform* parent) {
  eng::GameObject& root = scene.CreateUIObject("DamageText", parent);
  auto& canvas = root.AddComponent<eng::Canvas>();
  canvas.SetRenderMode(eng::RenderMode::WorldSpace);
  canvas.SetSortingOrder(kPopupSortingOrder);
  // The cast relies on CreateUIObject giving its objects a RectTransform; it is not checked at run
  // time.
  auto* rect = static_cast<eng::RectTransform*>(&root.GetTransform());
  // With the scale below, this is 2.4 by 0.8 world units.
  rect->SetSizeDelta({240.0f, 80.0f});
  // 100 canvas units per world unit.
  rect->SetLocalScale({0.01f, 0.01f, 0.01f});

  const auto makeLabel = [&](const char* name, eng::Vector2 shift) -> eng::TextLabel& {
    eng::GameObject& labelObject = scene.CreateUIObject(name, root);
    auto* labelRect = static_cast<eng::RectTransform*>(&labelObject.GetTransform());
    // The label stretches over the whole root, and giving both offsets the same shift moves it
    // without changing its size.
    labelRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    labelRect->SetOffsetMin(shift);
    labelRect->SetOffsetMax(shift);
    auto& label = labelObject.AddComponent<eng::TextLabel>();
    label.SetFontSize(kDamageTextFontSize);
    label.SetBold(true);
    label.SetAlignment(eng::TextAnchor::MiddleCenter);
    // Overflow both ways lets a long number spill past the rectangle instead of wrapping or being
    // cut.
    label.SetHorizontalOverflow(eng::HorizontalWrapMode::Overflow);
    label.SetVerticalOverflow(eng::VerticalWrapMode::Overflow);
    label.SetRaycastTarget(false);
    return label;
  };
  // The outline first, so the text draws over it.
  std::vector<eng::Ref<eng::TextLabel>> outline;
  // In canvas units, so each copy lies 0.03 world units off the label on both axes.
  constexpr float d = 3.0f;
  for (const eng::Vector2 shift :
       {eng::Vector2{-d, -d}, eng::Vector2{d, -d}, eng::Vector2{-d, d}, eng::Vector2{d, d}})
    outline.emplace_back(&makeLabel("Outline", shift));
  eng::TextLabel& label = makeLabel("Label", {0.0f, 0.0f});

  auto& popup = root.AddComponent<DamageTextPopup>();
  popup.text = eng::Ref<eng::TextLabel>(&label);
  popup.outline = std::move(outline);
  return &root;
}

eng::GameObject* BattleViewTemplates::MakeBulletTracer(eng::Scene& scene, eng::Transform* parent) {
  eng::GameObject& root = scene.CreateObject("BulletTracer", parent);
  // The bar is a child while the trail sits on the root, so the root is what has to move for the
  // trail to be drawn.
  eng::GameObject& body = scene.CreateObject("Body", root);
  auto& sprite = body.AddComponent<eng::SpriteRenderer>();
  sprite.SetSprite(eng::Sprite::White());
  sprite.SetDrawMode(eng::SpriteDrawMode::Sliced);
  sprite.SetSize({0.3f, 0.04f});
  sprite.SetColor(eng::Color(1.0f, 0.9f, 0.55f, 1.0f));
  sprite.SetSortingOrder(kTracerSortingOrder);
  auto& trail = root.AddComponent<eng::TrailRenderer>();
  trail.SetTime(0.06f);
  trail.SetStartWidth(0.04f);
  trail.SetEndWidth(0.005f);
  trail.SetMinVertexDistance(0.02f);
  trail.SetStartColor(eng::Color(1.0f, 0.9f, 0.55f, 0.8f));
  // Same colour as the start with zero alpha, so the tail fades out without shifting hue.
  trail.SetEndColor(eng::Color(1.0f, 0.9f, 0.55f, 0.0f));
  trail.SetSortingOrder(kTracerSortingOrder - 1);
  return &root;
}

eng::GameObject* BattleViewTemplates::MakeHitImpact(eng::Scene& scene, eng::Transform* parent) {
  eng::GameObject& root = scene.CreateObject("HitImpact", parent);
  auto& sprite = root.AddComponent<eng::SpriteRenderer>();
  sprite.SetSprite(eng::Sprite::White());
  sprite.SetDrawMode(eng::SpriteDrawMode::Sliced);
  sprite.SetSize({0.22f, 0.22f});
  sprite.SetColor(eng::Color(1.0f, 0.95f, 0.8f, 0.9f));
  sprite.SetSortingOrder(kTracerSortingOrder + 1);
  return &root;
}

}  // namespace game
