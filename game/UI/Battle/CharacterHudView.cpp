/*
 * Builds a unit's two-bar display and feeds it fractions. BuildDefault lays a world-space canvas
 * with a track and fill for each bar, then hands the parts to Configure. After that SetBars
 * changes only the fill amounts and whether the mana part is active. The parts are held by Ref and
 * tested at each use, so the bars can be updated at any time.
 */
#include "game/UI/Battle/CharacterHudView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Common/DrawOrder.h"

namespace game {
namespace {

// The finite test has to come first, since std::clamp lets NaN through. Infinity also reads 0, not
// a full bar.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

eng::RectTransform& RectOf(eng::GameObject& o) { return *o.GetTransformAs<eng::RectTransform>(); }

// A dark track at its place with a fill stretched over it, filling from the left.
eng::Image& Bar(eng::Scene& scene, eng::GameObject& parent, const char* track, const char* fill,
                eng::Vector2 position, eng::Vector2 size, eng::Color colour,
                eng::GameObject*& trackObject) {
  eng::GameObject& bg = scene.CreateUIObject(track, parent);
  RectOf(bg).SetAnchoredPosition(position);
  RectOf(bg).SetSizeDelta(size);
  auto& bgImage = bg.AddComponent<eng::Image>();
  bgImage.SetColor({0, 0, 0, 0.5f});
  bgImage.SetRaycastTarget(false);
  eng::GameObject& f = scene.CreateUIObject(fill, bg);
  // Anchors on the track's corners with zero offsets make the fill as large as its track, so
  // resizing the track resizes both.
  RectOf(f).SetAnchors({0, 0}, {1, 1});
  RectOf(f).SetOffsetMin({0, 0});
  RectOf(f).SetOffsetMax({0, 0});
  auto& image = f.AddComponent<eng::Image>();
  image.SetType(eng::Image::Type::Filled);
  image.SetFillMethod(eng::Image::FillMethod::Horizontal);
  image.SetFillOrigin(0);
  image.SetFillAmount(1);
  image.SetColor(colour);
  image.SetRaycastTarget(false);
  trackObject = &bg;
  return image;
}

}  // namespace

void CharacterHudView::Configure(eng::Image* hpFill, eng::Image* mpFill, eng::GameObject* mana) {
  hpFillImage = eng::Ref<eng::Image>(hpFill);
  mpFillImage = eng::Ref<eng::Image>(mpFill);
  manaRoot = eng::Ref<eng::GameObject>(mana);
}

void CharacterHudView::SetBars(float hp01, float mp01, bool showMana) {
  if (eng::Image* hp = hpFillImage.Get()) hp->SetFillAmount(Clamp01(hp01));
  // SetActive is called on a change only, because the bars are refreshed every frame.
  if (eng::GameObject* root = manaRoot.Get(); root && root->ActiveSelf() != showMana)
    root->SetActive(showMana);
  if (eng::Image* mp = mpFillImage.Get()) mp->SetFillAmount(Clamp01(mp01));
}

CharacterHudView& CharacterHudView::BuildDefault(eng::Scene& scene, eng::GameObject& parent) {
  eng::GameObject& hud = scene.CreateUIObject("CharacterHud", parent);
  auto& canvas = hud.AddComponent<eng::Canvas>();
  canvas.SetRenderMode(eng::RenderMode::WorldSpace);
  canvas.SetSortingOrder(DrawOrder::kUnitHud);
  RectOf(hud).SetSizeDelta({140, 28});
  // 140 x 28 at this scale comes to 1.4 x 0.28 in the parent's units.
  hud.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
  auto& view = hud.AddComponent<CharacterHudView>();
  eng::GameObject* hpTrack = nullptr;
  eng::GameObject* mpTrack = nullptr;
  eng::Image& hp =
      Bar(scene, hud, "HP_BG", "HP_Fill", {0, 6}, {136, 12}, {0.2f, 0.9f, 0.2f, 1}, hpTrack);
  eng::Image& mp =
      Bar(scene, hud, "MP_BG", "MP_Fill", {0, -7}, {136, 8}, {0.2f, 0.5f, 1, 1}, mpTrack);
  // The mana track is passed, not its fill: the fill is its child, so switching off the track
  // hides both.
  view.Configure(&hp, &mp, mpTrack);
  return view;
}

}  // namespace game
