#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/draw/DrawList.h"
#include "engine/render/WorldRenderer.h"

namespace eng {

class SdlFonts;

// Replays world commands and UI draw lists on an SDL renderer. Quads sharing a texture and
// blend mode go out in one geometry call; text runs are rendered once per (text, pixel size,
// style, colour) and kept while they are drawn, so an unchanged label renders nothing. The
// software renderer keeps a run as its coverage and blends upright, unfaded runs into the window
// itself (SdlTextBlend); a texture is made only for what SDL draws.
class SdlRenderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, SdlFonts& fonts);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void Begin(Color clear);
  void DrawWorld(const std::vector<WorldCommand>& commands);
  // Screen-space batches of the list (world-space ones go through DrawWorld).
  void DrawScreen(const DrawList& list);
  // Ends the frame's drawing; drops text textures not used for a while.
  void End();

  // Text runs rendered by the font engine since start (cache misses).
  std::uint64_t TextRenders() const { return textRenders_; }
  std::size_t CachedTextCount() const { return texts_.size(); }
  std::size_t ScaledCopyCount() const { return scaled_.size(); }
  // Opaque fills (the clear among them) written straight to the window surface since start.
  std::uint64_t DirectFills() const { return directFills_; }
  // Text runs blended straight into the window surface since start.
  std::uint64_t DirectTexts() const { return directTexts_; }
  int OutputHeight() const { return height_; }

 private:
  struct TextureEntry {
    SDL_Texture* texture = nullptr;
    SDL_Texture* silhouette = nullptr;
    std::uint32_t revision = 0;
    bool failed = false;
  };
  // The texture holds only the inked part of the run's line box, plus a transparent pixel on each
  // side where the box allows (so a rotated run samples the same edges). `x`, `y` place it in the
  // box; `ink` is the inked part within the texture. On the software renderer a run of one colour
  // (the font engine renders every pixel in the run's colour, only alpha varies) keeps just its
  // coverage, a byte a pixel, and its texture is made from that when SDL first has to draw it.
  struct TextEntry {
    SDL_Texture* texture = nullptr;
    std::vector<std::uint8_t> coverage;  // width x height, rows top-down, then 8 spare bytes
    Uint32 rgb = 0;                      // 0xRRGGBB of every pixel
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_Rect ink{0, 0, 0, 0};
    std::uint64_t lastFrame = 0;
  };

  struct ScaledEntry {
    SDL_Texture* texture = nullptr;
    std::uint64_t lastFrame = 0;
  };

  SDL_Texture* TextureFor(DrawTextureId id, bool silhouette);
  // A copy of a whole texture scaled to w x h once; null when no copy can be made. Kept while it
  // is drawn.
  SDL_Texture* ScaledCopy(SDL_Texture* source, int w, int h);
  void DropScaled(SDL_Texture* source);
  // True when the picture was drawn at this size in the last frame too, or has its copy.
  bool SteadySize(SDL_Texture* source, int w, int h);
  SDL_Surface* LoadSurface(DrawTextureId id);
  void Quad(const DrawQuad& quad, bool silhouette, bool additive);
  // Axis-aligned quads go through the renderer's rectangle fill and copy, which the software
  // renderer does far faster than triangles. `dst` is the quad's snapped box, with area and
  // within the view.
  void FastQuad(const DrawQuad& quad, const SDL_FRect& dst, SDL_Texture* texture, bool plain,
                SDL_BlendMode blend);
  void Text(const DrawText& text);
  // Fills what is left of the pending clear.
  void ClearIfPending();
  // While the screen is drawn, the planned clear is filled band by band as the drawing reaches
  // it (top-down rows of the window surface): the clear of the rows above `bottom` lands just
  // before a direct fill or blend there, while those rows are still in the cache. Where SDL
  // draws, and in the world pass, all of it lands first. `surface` is the window's.
  void ClearRowsAbove(SDL_Surface* surface, int bottom);
  // The frame is cleared only where no opaque plain fill of the pass that draws first lands
  // unclipped: those fills overwrite every pixel they cover, whatever is drawn there before them.
  template <class Command>
  void GatherCovers(const std::vector<Command>& commands);
  void CoverIfOpaqueFill(const DrawQuad& quad);
  // Turns the gathered covers into the rectangles the clear still has to fill.
  void PlanClear();
  // The whole-pixel box (y down) an axis-aligned quad covers, as the rectangle fill and copy
  // draw it (empty when it has no area); false when the quad is turned or skewed.
  bool SnappedBox(const DrawQuad& quad, float& left, float& top, float& right, float& bottom) const;
  // The surface a software renderer draws on while it draws to the window, else null.
  SDL_Surface* DirectTarget() const;
  // An opaque fill of whole pixels (y down) within the current clip. The software renderer's own
  // fill streams past the cache, so the blends drawn over it would read every pixel back from
  // memory; a frame fits in the last-level cache, so on that renderer the window surface is
  // written directly. False when it must go through SDL.
  bool DirectFill(const SDL_Rect& rect, SDL_Color color, bool clipped);
  // Writes an opaque fill (cut to the output) to the window surface.
  void WriteFill(SDL_Surface* surface, const SDL_Rect& rect, SDL_Color color);
  // Keeps the inked part of a rendered run as the entry's texture or coverage.
  void KeepInked(SDL_Surface* surface, TextEntry& e);
  // The run's texture, made from its coverage the first time; null when it has none.
  SDL_Texture* TextTexture(TextEntry& e);
  // Blends an upright run's ink with its top-left corner at (left, top) into the window surface
  // within the current clip. False when it must go through SDL (no window surface, a fade, or a
  // blitter whose arithmetic differs from SdlTextBlend's).
  bool DirectText(const TextEntry& e, int left, int top, Uint8 alpha);
  // True when a box (pixels, y down) lies wholly outside the current clip, or the output when
  // nothing is clipped: drawing it would change no pixel, so it is not handed to SDL at all.
  bool OutsideView(float left, float top, float right, float bottom) const;
  // True when every corner of a quad whose corners span [x0, x1] x [y0, y1] (y up) lies a pixel
  // or more beyond one edge of the view: no part of it is drawn, upright or turned, so it is
  // dropped before any other work.
  bool BeyondView(float x0, float x1, float y0, float y1) const;
  void PushClip(const Rect& rect);
  void PopClip();
  void ApplyClip();
  void Flush();
  // Replays one pass; it ends with no clip, so unbalanced clips never leak into the next.
  template <class Command>
  void DrawPass(const std::vector<Command>& commands);

  SDL_Renderer* renderer_;
  SdlFonts& fonts_;
  bool software_ = false;
  int width_ = 0;
  int height_ = 0;
  std::unordered_map<DrawTextureId, TextureEntry> textures_;
  std::unordered_map<std::string, TextEntry> texts_;
  std::map<std::tuple<SDL_Texture*, int, int>, ScaledEntry> scaled_;
  std::map<std::tuple<SDL_Texture*, int, int>, std::uint64_t> sizesSeen_;  // last frame drawn
  std::string textKey_;  // reused, so a cache hit allocates nothing
  // The entry each run of the frames before used, by the run's place among a frame's looked-up
  // runs: a list drawn again finds its entries without building and hashing their keys. A place
  // counts only when its text, pixel size, style and colour are all the same again.
  struct RecentText {
    std::string text;
    int px = 0;
    bool bold = false;
    Uint32 rgb = 0;
    TextEntry* entry = nullptr;  // entries of texts_ keep their address until dropped
  };
  std::vector<RecentText> recentTexts_;
  std::size_t textPlace_ = 0;  // places looked up in this frame
  std::vector<SDL_Rect> clips_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  SDL_Texture* batchTexture_ = nullptr;
  SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
  std::uint64_t frame_ = 0;
  SDL_Color clear_{0, 0, 0, 255};
  bool clearPending_ = false;
  bool clearPlanned_ = false;         // clearRects_ holds what the pending clear fills
  std::vector<SDL_Rect> clearRects_;  // top-down, in bands
  std::size_t clearNext_ = 0;         // the first of clearRects_ not filled yet
  bool clearByBands_ = false;         // while the screen passes draw
  std::vector<SDL_Rect> covers_;
  std::vector<SDL_Rect> active_;
  std::vector<int> edges_;
  std::uint64_t textRenders_ = 0;
  std::uint64_t directFills_ = 0;
  std::uint64_t directTexts_ = 0;
  // The window format SdlTextBlend was last checked on against SDL's blit, and the answer.
  Uint32 blendCheckedFormat_ = SDL_PIXELFORMAT_UNKNOWN;
  bool blendMatches_ = false;
};

}  // namespace eng
