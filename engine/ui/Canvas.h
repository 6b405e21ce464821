#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Affine2D.h"

namespace eng {

class RectTransform;

enum class RenderMode {
  ScreenSpaceOverlay,  // drawn over the world in screen pixels
  ScreenSpaceCamera,   // treated as an overlay: the UI camera maps 1:1 to the screen
  WorldSpace,          // placed in the world like a sprite (health bars)
};

// Root of a UI tree. An overlay canvas covers the screen: its rectangle is the screen size in
// reference units (screen pixels / scale factor) and everything below it is laid out in those
// units. Canvases draw in ascending sort order; within one canvas, hierarchy order (later
// siblings above). A canvas below another canvas is part of that canvas.
class Canvas : public Component {
 public:
  RenderMode GetRenderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  bool IsScreenSpace() const { return renderMode_ != RenderMode::WorldSpace; }

  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  // World-space canvases only: the sprite sorting layer to draw in.
  const std::string& SortingLayerName() const { return sortingLayerName_; }
  void SetSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }

  // Screen pixels per reference unit; set by a CanvasScaler, else 1.
  float ScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float factor);

  // Whether no canvas lies above this one.
  bool IsRootCanvas() const;
  Canvas& RootCanvas();

  RectTransform* GetRectTransform() const;
  // Reference units of the canvas rectangle to screen pixels (overlay canvases).
  Affine2D RootMatrix() const;

  void MarkLayoutDirty() { layoutDirty_ = true; }
  bool IsLayoutDirty() const { return layoutDirty_; }
  // Fits the canvas rectangle to the screen (overlay) and rebuilds a dirty layout.
  void UpdateCanvas(int screenWidth, int screenHeight);
  // Fits a root overlay canvas's rectangle to the screen (applying its scaler).
  void FitToScreen(int screenWidth, int screenHeight);
  // Rebuilds the layout now, dirty or not.
  void RebuildLayout();
  // Brings every canvas of the current engine up to date now (sizes final when this returns).
  static void ForceUpdateCanvases();

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void ClaimRootRect();

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  int sortingOrder_ = 0;
  std::string sortingLayerName_;
  float scaleFactor_ = 1;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  bool layoutDirty_ = true;
  bool fittedToScreen_ = false;
};

}  // namespace eng
