#pragma once

#include <variant>
#include <vector>

#include "engine/draw/DrawList.h"

namespace eng {

class Scene;
class Camera;
class SpriteRenderer;
class LineRenderer;
class TrailRenderer;

// A quad of the world pass. silhouette draws the texture's alpha in the quad's colour (flash
// overlays, dissolve edges); additive adds it instead of blending over.
struct WorldQuad {
  DrawQuad quad;
  bool silhouette = false;
  bool additive = false;

  bool operator==(const WorldQuad&) const = default;
};

using WorldCommand = std::variant<WorldQuad, DrawText, DrawPushClip, DrawPopClip>;

// Turns the world (sprite, line and trail renderers, and world-space UI batches) into screen
// commands for one camera: pixels, origin bottom-left, y up, in draw order (sorting layer, then
// sorting order, then hierarchy order; renderers before canvases on ties). Backend-neutral, so
// headless tests can check what would be drawn. Material effects are expanded here: a flash
// becomes a silhouette overlay and a dissolve a grid of cells with a coloured edge.
class WorldRenderer {
 public:
  // Cells per side of the dissolve grid.
  static constexpr int kDissolveCells = 12;

  static void Build(Scene& scene, const Camera& camera, const std::vector<DrawBatch>* worldBatches,
                    std::vector<WorldCommand>& out);

  static void AppendSprite(const SpriteRenderer& renderer, const Camera& camera,
                           std::vector<WorldCommand>& out);
  static void AppendLine(const LineRenderer& renderer, const Camera& camera,
                         std::vector<WorldCommand>& out);
  static void AppendTrail(const TrailRenderer& renderer, const Camera& camera,
                          std::vector<WorldCommand>& out);
  static void AppendBatch(const DrawBatch& batch, const Camera& camera,
                          std::vector<WorldCommand>& out);

  // Noise value in [0, 1) of a dissolve cell.
  static float DissolveNoise(int cellX, int cellY, float noiseScale);
};

}  // namespace eng
