/*
 * Keeps a canvas rectangle fitted to the screen and rebuilds its layout when that is dirty. Awake
 * claims the rectangle if no canvas lies above, fits it and registers with the UISystem;
 * UpdateCanvas later repeats the fit and then rebuilds if needed. The fit comes before the dirty
 * test because a new screen size or scale factor sets the flag. A canvas that is not its
 * rectangle's canvas root is never fitted.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace eng {

void Canvas::SetRenderMode(RenderMode mode) {
  if (mode == renderMode_) return;
  renderMode_ = mode;
  layoutDirty_ = true;
  // A canvas that leaves screen space gives back the placement it took for the screen.
  if (mode == RenderMode::WorldSpace && fittedToScreen_) {
    // Only position and scale are reset; the size, anchors and pivot of the last fit stay.
    if (RectTransform* rect = GetRectTransform()) {
      rect->SetAnchoredPosition({});
      rect->SetLocalScale({1, 1, 1});
    }
    fittedToScreen_ = false;
  }
}

void Canvas::SetScaleFactor(float factor) {
  // FitToScreen divides by the factor, so zero and negative values are refused. An unchanged
  // factor must not dirty the layout, since an enabled scaler sets it again on each fit.
  if (factor <= 0 || factor == scaleFactor_) return;
  scaleFactor_ = factor;
  layoutDirty_ = true;
}

bool Canvas::IsRootCanvas() const {
  const GameObject* parent = GetGameObject().ParentObject();
  return parent == nullptr || parent->GetComponentInParent<Canvas>(true) == nullptr;
}

Canvas& Canvas::RootCanvas() {
  Canvas* root = this;
  // The walk goes on to the top of the hierarchy, so the outermost canvas wins, not the nearest:
  // for A above B above C, C returns A.
  for (GameObject* o = GetGameObject().ParentObject(); o != nullptr; o = o->ParentObject()) {
    if (auto* c = o->GetComponent<Canvas>()) root = c;
  }
  return *root;
}

RectTransform* Canvas::GetRectTransform() const {
  return GetGameObject().GetTransformAs<RectTransform>();
}

Affine2D Canvas::RootMatrix() const {
  const RectTransform* rect = GetRectTransform();
  return rect ? rect->LocalMatrix() : Affine2D{};
}

void Canvas::ClaimRootRect() {
  RectTransform* rect = GetRectTransform();
  if (!rect) return;
  if (IsRootCanvas()) rect->SetCanvasRoot(this);
}

void Canvas::Awake() {
  ClaimRootRect();
  FitToScreen(Screen::Width(), Screen::Height());
  GetScene().GetEngine().GetModule<UISystem>().Register(*this);
}

void Canvas::OnEnable() { layoutDirty_ = true; }

void Canvas::OnDestroy() {
  if (RectTransform* rect = GetRectTransform(); rect && rect->CanvasRoot() == this) {
    rect->SetCanvasRoot(nullptr);
  }
  if (UISystem* ui = GetScene().GetEngine().FindModule<UISystem>()) ui->Unregister(*this);
}

void Canvas::UpdateCanvas(int screenWidth, int screenHeight) {
  FitToScreen(screenWidth, screenHeight);
  if (layoutDirty_) RebuildLayout();
}

void Canvas::FitToScreen(int screenWidth, int screenHeight) {
  RectTransform* rect = GetRectTransform();
  if (!rect || rect->CanvasRoot() != this) return;
  // The scaler goes first because the size and scale below use the factor it sets. It also runs
  // for a world-space canvas, as the mode is tested only afterwards.
  if (auto* scaler = GetGameObject().GetComponent<CanvasScaler>();
      scaler && scaler->IsActiveAndEnabled()) {
    scaler->Apply(screenWidth, screenHeight);
  }
  if (IsScreenSpace()) {
    if (screenWidth != screenWidth_ || screenHeight != screenHeight_) {
      screenWidth_ = screenWidth;
      screenHeight_ = screenHeight;
      layoutDirty_ = true;
    }
    // The transform itself maps reference units to pixels, so world positions of the elements
    // below are screen pixels.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    // A 540 x 960 screen at factor 0.5 gives a rectangle of 1080 x 1920 units, scaled by 0.5 and
    // centred at (270, 480).
    rect->SetSizeDelta({static_cast<float>(screenWidth) / scaleFactor_,
                        static_cast<float>(screenHeight) / scaleFactor_});
    rect->SetLocalEulerZ(0);
    rect->SetLocalScale({scaleFactor_, scaleFactor_, 1});
    rect->SetAnchoredPosition(
        {static_cast<float>(screenWidth) * 0.5f, static_cast<float>(screenHeight) * 0.5f});
    fittedToScreen_ = true;
  }
}

void Canvas::ForceUpdateCanvases() {
  if (Engine* engine = Engine::Current()) {
    if (UISystem* ui = engine->FindModule<UISystem>()) ui->UpdateLayout();
  }
}

void Canvas::RebuildLayout() {
  layoutDirty_ = false;
  if (RectTransform* rect = GetRectTransform()) LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
  // Sizes set by the passes themselves need no second round.
  layoutDirty_ = false;
}

}  // namespace eng
