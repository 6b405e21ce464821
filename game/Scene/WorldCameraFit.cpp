/*
 * Turns the winning frame's rectangle into an orthographic size and a camera centre. Refresh runs
 * on enable, in every late update, and at once through RefreshMain when a frame is enabled or
 * disabled. It picks the frame, converts its reserved bands from canvas units to pixels and hands
 * them to Fit, which is arithmetic alone. No result is kept between calls, so a moved frame or a
 * resized screen is picked up by the next Refresh.
 */
#include "game/Scene/WorldCameraFit.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/Scene/WorldFrame.h"

namespace game {

WorldCameraFit::View WorldCameraFit::Fit(eng::Rect content, eng::Vector2 pixels,
                                         float reservedBottom, float reservedTop) {
  View view;
  const float width = std::max(pixels.x, 1.f);
  const float height = std::max(pixels.y, 1.f);
  float bottom = std::max(reservedBottom, 0.f);
  float top = std::max(reservedTop, 0.f);
  // At least a tenth of the screen stays for the world, whatever is reserved.
  if (bottom + top > 0.9f * height) {
    // One factor for both bands keeps their proportion: 1200 and 800 on a height of 1000 become
    // 540 and 360, which leaves clear at 0.1 and never zero for the division below.
    const float k = 0.9f * height / (bottom + top);
    bottom *= k;
    top *= k;
  }
  const float clear = (height - bottom - top) / height;
  const float aspect = width / height;
  // The larger of the two half heights shows both sides whole: the reference view on 1080 x 1920
  // gives 5.625 / 1.125 = 5 and 10 / 2 = 5. The floor of 0.01 keeps the size positive for empty
  // content.
  view.orthographicSize = std::max({std::max(content.width, 0.f) / (2 * aspect),
                                    std::max(content.height, 0.f) / (2 * clear), 0.01f});
  // The clear band's middle lies (bottom - top) / height of a half view above the centre.
  const float shift = view.orthographicSize * (bottom - top) / height;
  const eng::Vector2 middle = content.Center();
  // Lowering the camera lifts the content: a half view of 5 with 192 of 1920 pixels reserved at
  // the foot moves it down by 0.5.
  view.centre = {middle.x, middle.y - shift};
  return view;
}

void WorldCameraFit::Refresh(const WorldFrame* leaving) {
  auto* camera = GetGameObject().GetComponent<eng::Camera>();
  if (!camera) return;
  const WorldFrame* winner = nullptr;
  GetScene().ForEachTracked<WorldFrame>([&](WorldFrame& frame) {
    if (&frame == leaving || !frame.Enabled() || !frame.content) return;
    // On equal priority the frame visited later wins.
    if (!winner || frame.priority >= winner->priority) winner = &frame;
  });
  const eng::Vector2 pixels = camera->PixelSize();
  float scale = pixels.x / 1080.f;
  if (const eng::Canvas* c = canvas.Get(); c && c->ScaleFactor() > 0) scale = c->ScaleFactor();
  const View view = winner ? Fit(winner->content(), pixels, winner->reservedBottom * scale,
                                 winner->reservedTop * scale)
                           : Fit(kReferenceView, pixels);
  camera->SetOrthographicSize(view.orthographicSize);
  eng::Transform& t = GetTransform();
  const eng::Vector3 at = t.Position();
  if (at.x != view.centre.x || at.y != view.centre.y)
    t.SetPosition({view.centre.x, view.centre.y, at.z});
}

void WorldCameraFit::RefreshMain(const WorldFrame* leaving) {
  eng::Camera* camera = eng::Camera::Main();
  if (!camera) return;
  if (auto* fit = camera->GetGameObject().GetComponent<WorldCameraFit>()) fit->Refresh(leaving);
}

}  // namespace game
