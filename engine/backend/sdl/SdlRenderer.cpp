/*
 * Draws quads, texts and clips through an SDL_Renderer, writing straight into the window surface
 * where software rendering allows it. A frame runs Begin, DrawWorld, DrawScreen, End. Begin only
 * marks the clear as pending; the draw calls plan it around opaque fills, and it lands before the
 * drawing that needs it. Upright quads are drawn one by one, others gather in a batch, so each
 * other route flushes that batch first to keep the painting order. Scaled copies and rendered
 * texts are cached across frames, and End drops stale ones once the caches grow.
 */
#include "engine/backend/sdl/SdlRenderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <variant>

#include "engine/backend/sdl/SdlFonts.h"
#include "engine/backend/sdl/SdlTextBlend.h"
#include "engine/core/Log.h"
#include "engine/draw/Texture.h"

namespace eng {

namespace {

// Values outside 0..1 saturate and the rest round to nearest: 0.5 gives 127.5 and so 128.
Uint8 ToByte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color ToSdl(Color c) { return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Texts unused for this many frames are dropped.
constexpr std::uint64_t kTextKeepFrames = 120;

// The quad's corners' box: least and greatest x, then y.
struct Bounds {
  float x0, x1, y0, y1;
};
// Looks at all four corners, so the box also holds for turned and mirrored quads.
Bounds CornerBounds(const DrawQuad& q) {
  Bounds b{q.corners[0].x, q.corners[0].x, q.corners[0].y, q.corners[0].y};
  for (const Vector2& c : q.corners) {
    b.x0 = std::min(b.x0, c.x);
    b.x1 = std::max(b.x1, c.x);
    b.y0 = std::min(b.y0, c.y);
    b.y1 = std::max(b.y1, c.y);
  }
  return b;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlFonts& fonts)
    : renderer_(renderer), fonts_(fonts) {
  SDL_RendererInfo info;
  // A failed query leaves software_ false, which keeps the direct surface writes off.
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  // Room for 1024 quads, at four vertices and six indices each.
  vertices_.reserve(4096);
  indices_.reserve(6144);
}

// Has to run before SDL_DestroyRenderer, which frees the renderer's textures itself and would
// leave these pointers dangling.
SdlRenderer::~SdlRenderer() {
  for (auto& [id, e] : textures_) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.silhouette) SDL_DestroyTexture(e.silhouette);
  }
  for (auto& [key, e] : texts_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  for (auto& [key, e] : scaled_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

// Draws the source once into a target texture of w by h and returns that copy from then on. The
// cache owns the copy. A failure is stored as a null entry, so later calls return null without
// trying again and the caller draws the source instead.
SDL_Texture* SdlRenderer::ScaledCopy(SDL_Texture* source, int w, int h) {
  auto key = std::make_tuple(source, w, h);
  if (auto it = scaled_.find(key); it != scaled_.end()) {
    it->second.lastFrame = frame_;
    return it->second.texture;
  }
  ScaledEntry& e = scaled_[key];
  e.lastFrame = frame_;
  e.texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!e.texture) return nullptr;
  // Remembered so that drawing goes on where it was, whatever the target is.
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, e.texture) != 0) {
    SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
    return nullptr;
  }
  // Straight copy of colour and alpha: blending happens when the copy is drawn.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // A new target texture has undefined contents, so it starts out fully transparent.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_, source, nullptr, nullptr);
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(renderer_, previous);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  // Sets the current clip again after the change of target, so the draws that follow are cut as
  // before.
  ApplyClip();
  return e.texture;
}

// True when a copy entry exists already or the same size was asked for in the previous frame.
// First seen in frame 10 it answers false; asked again in frame 11 it answers true, but after a
// gap, in frame 12, false once more. Each call without a copy entry records the current frame.
bool SdlRenderer::SteadySize(SDL_Texture* source, int w, int h) {
  const auto key = std::make_tuple(source, w, h);
  if (scaled_.count(key)) return true;
  auto [it, added] = sizesSeen_.try_emplace(key, frame_);
  const bool steady = !added && it->second + 1 == frame_;
  it->second = frame_;
  return steady;
}

// Must be called before the source is destroyed. Both maps are keyed by its address, which a later
// texture could be given, and that texture would then match the old one's entries.
void SdlRenderer::DropScaled(SDL_Texture* source) {
  for (auto it = sizesSeen_.begin(); it != sizesSeen_.end();) {
    if (std::get<0>(it->first) == source)
      it = sizesSeen_.erase(it);
    else
      ++it;
  }
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (std::get<0>(it->first) == source) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = scaled_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderer::Begin(Color clear) {
  // The new number is what cache stamps are compared with, so it has to change before anything is
  // drawn.
  ++frame_;
  textPlace_ = 0;
  SDL_GetRendererOutputSize(renderer_, &width_, &height_);
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Cleared before the first draw, unless that draw fills the whole output opaquely.
  clear_ = ToSdl(clear);
  clearPending_ = true;
  // Until PlanClear runs, a pending clear means the whole output.
  clearPlanned_ = false;
  clearNext_ = 0;
}

// Has to be called before any drawing that goes through SDL, since that could touch pixels still
// waiting for the clear. It fills what remains of the plan, or the whole output when there is no
// plan, and does nothing for the rest of the frame.
void SdlRenderer::ClearIfPending() {
  if (!clearPending_) return;
  clearPending_ = false;
  // The background is opaque whatever alpha the clear colour has.
  const SDL_Color opaque{clear_.r, clear_.g, clear_.b, 255};
  if (clearPlanned_) {
    if (clearNext_ == clearRects_.size()) return;  // opaque fills cover the rest
    if (SDL_Surface* surface = DirectTarget()) {
      for (; clearNext_ < clearRects_.size(); ++clearNext_)
        WriteFill(surface, clearRects_[clearNext_], opaque);
      return;
    }
    if (clearNext_ > 0) {
      // Part of the picture is drawn already: only what is left of the plan is filled.
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, 255);
      SDL_RenderFillRects(renderer_, clearRects_.data() + clearNext_,
                          int(clearRects_.size() - clearNext_));
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      clearNext_ = clearRects_.size();
      return;
    }
  } else if (SDL_Surface* surface = DirectTarget()) {
    WriteFill(surface, SDL_Rect{0, 0, width_, height_}, opaque);
    return;
  }
  // Without a direct surface, and with no planned rectangle filled so far, a single clear of the
  // whole output replaces the plan.
  SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, 255);
  SDL_RenderClear(renderer_);
}

// Fills the planned rectangles that start above row `bottom`, so a direct write reaching down to
// that row lands on cleared pixels. With rectangles at y 0, 40 and 90, a draw ending at row 60
// fills the first two and leaves the third pending. Stopping at the first rectangle further down
// relies on PlanClear listing them from top to bottom.
void SdlRenderer::ClearRowsAbove(SDL_Surface* surface, int bottom) {
  if (!clearPending_) return;
  // Without a plan, or outside DrawScreen's batches, the whole clear is done at once.
  if (!clearPlanned_ || !clearByBands_) {
    ClearIfPending();
    return;
  }
  const SDL_Color opaque{clear_.r, clear_.g, clear_.b, 255};
  for (; clearNext_ < clearRects_.size() && clearRects_[clearNext_].y < bottom; ++clearNext_)
    WriteFill(surface, clearRects_[clearNext_], opaque);
  if (clearNext_ == clearRects_.size()) clearPending_ = false;
}

// Records the visible part of a fill that will hide the clear colour. Opacity and edges are
// computed with the same functions as the drawing, so the recorded pixels are those that get
// painted: alpha 0.999 becomes byte 255 and counts as opaque in both. A quad listed from another
// corner fails SnappedBox here although Quad would reorder it; that costs just a clear beneath it.
void SdlRenderer::CoverIfOpaqueFill(const DrawQuad& q) {
  // Covers are gathered with no clip pushed, so the view is the output.
  if (q.texture != 0 || ToByte(q.color.a) != 255) return;
  if (const Bounds b = CornerBounds(q); BeyondView(b.x0, b.x1, b.y0, b.y1)) return;
  float left = 0, top = 0, right = 0, bottom = 0;
  if (!SnappedBox(q, left, top, right, bottom)) return;
  // Cut to the output: a fill from x -10 to 100 is recorded as x 0, width 100.
  const SDL_Rect r{int(std::max(left, 0.0f)), int(std::max(top, 0.0f)),
                   int(std::min(right, float(width_)) - std::max(left, 0.0f)),
                   int(std::min(bottom, float(height_)) - std::max(top, 0.0f))};
  if (r.w > 0 && r.h > 0) covers_.push_back(r);
}

// For a 100 by 100 output and one cover at x 20, y 30, 50 wide and 40 high, the edges are 0, 30,
// 70 and 100. The bands above and below are cleared in full width. The middle band gives two
// rectangles, x 0 to 20 and x 70 to 100. The result is ordered from top to bottom, which
// ClearRowsAbove depends on.
void SdlRenderer::PlanClear() {
  // Bands between the covers' top and bottom edges; in each, the stretches of the row that no
  // cover spans are cleared.
  clearRects_.clear();
  clearNext_ = 0;
  // The output's own top and bottom are always edges, so with no covers the plan is one rectangle
  // of the full size.
  edges_.assign({0, height_});
  for (const SDL_Rect& r : covers_) {
    edges_.push_back(r.y);
    edges_.push_back(r.y + r.h);
  }
  std::sort(edges_.begin(), edges_.end());
  edges_.erase(std::unique(edges_.begin(), edges_.end()), edges_.end());
  std::sort(covers_.begin(), covers_.end(),
            [](const SDL_Rect& a, const SDL_Rect& b) { return a.y < b.y; });
  std::size_t next = 0;
  active_.clear();
  for (std::size_t i = 0; i + 1 < edges_.size() && edges_[i] < height_; ++i) {
    const int top = edges_[i], bottom = edges_[i + 1];
    while (next < covers_.size() && covers_[next].y <= top) active_.push_back(covers_[next++]);
    // Covers that end at or above this band no longer hide anything in it.
    std::erase_if(active_, [top](const SDL_Rect& r) { return r.y + r.h <= top; });
    std::sort(active_.begin(), active_.end(),
              [](const SDL_Rect& a, const SDL_Rect& b) { return a.x < b.x; });
    int x = 0;
    for (const SDL_Rect& r : active_) {
      if (r.x > x) clearRects_.push_back(SDL_Rect{x, top, r.x - x, bottom - top});
      // The maximum matters for nested covers: after one spanning 10 to 60, another spanning 20 to
      // 30 must not pull x back to 30.
      x = std::max(x, r.x + r.w);
    }
    if (x < width_) clearRects_.push_back(SDL_Rect{x, top, width_ - x, bottom - top});
  }
  // Emptied for the next gathering, since GatherCovers only appends.
  covers_.clear();
  clearPlanned_ = true;
}

// The window's surface when pixels may be written to it directly, else null. It must be the
// current target of a software renderer, have the output's size so that coordinates agree, hold
// four bytes per pixel because the writers use 32-bit values, and need no locking.
SDL_Surface* SdlRenderer::DirectTarget() const {
  if (!software_ || SDL_GetRenderTarget(renderer_) != nullptr) return nullptr;
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface || surface->format->BytesPerPixel != 4 || surface->w != width_ ||
      surface->h != height_ || SDL_MUSTLOCK(surface))
    return nullptr;
  return surface;
}

// True means the fill is dealt with, also when the clip or the output leaves nothing of it to
// paint. False means there is no direct surface and the caller has to draw through SDL.
bool SdlRenderer::DirectFill(const SDL_Rect& rect, SDL_Color color, bool clipped) {
  SDL_Surface* surface = DirectTarget();
  if (!surface) return false;
  SDL_Rect area{0, 0, width_, height_};
  if (clipped && !clips_.empty() && !SDL_IntersectRect(&area, &clips_.back(), &area)) return true;
  SDL_Rect r;
  if (!SDL_IntersectRect(&area, &rect, &r)) return true;
  // The clear comes first; done later, it could wipe out the fill.
  ClearRowsAbove(surface, r.y + r.h);
  WriteFill(surface, r, color);
  return true;
}

// Expects a surface accepted by DirectTarget, as it writes 32-bit pixels without checking. The
// rectangle is cut to the output, but the clip stack is left to the caller.
void SdlRenderer::WriteFill(SDL_Surface* surface, const SDL_Rect& rect, SDL_Color color) {
  SDL_Rect r;
  const SDL_Rect area{0, 0, width_, height_};
  if (!SDL_IntersectRect(&area, &rect, &r)) return;
  // Whatever SDL still holds queued lands first.
  SDL_RenderFlush(renderer_);
  const Uint32 pixel = SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a);
  auto* rows = static_cast<Uint8*>(surface->pixels);
  auto rowAt = [&](int y) {
    // The pitch counts bytes, so the row is stepped in bytes before x is added in pixels.
    return reinterpret_cast<Uint32*>(rows + size_t(y) * size_t(surface->pitch)) + r.x;
  };
  // The first row pixel by pixel, the others copied from it in wide moves.
  Uint32* first = rowAt(r.y);
  std::fill(first, first + r.w, pixel);
  for (int y = r.y + 1; y < r.y + r.h; ++y) std::memcpy(rowAt(y), first, size_t(r.w) * 4);
  ++directFills_;
}

// Loads the picture from its file, or copies the texture's own pixels when it has no path. Both
// routes end in RGBA32, which the silhouette code in TextureFor relies on. The caller frees the
// surface; null means an unknown id or a failed step.
SDL_Surface* SdlRenderer::LoadSurface(DrawTextureId id) {
  auto texture = Texture::Find(id);
  if (!texture) return nullptr;
  SDL_Surface* raw = nullptr;
  if (!texture->SourcePath().empty()) {
    raw = IMG_Load(texture->SourcePath().c_str());
    if (!raw) {
      Log::Warning("[SdlRenderer] Cannot load " + texture->SourcePath() + ": " + IMG_GetError());
      return nullptr;
    }
  } else {
    const auto& px = texture->Pixels();
    const int w = texture->Width(), h = texture->Height();
    raw = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!raw) return nullptr;
    // Our rows run bottom-up, SDL's top-down.
    for (int y = 0; y < h; ++y) {
      std::memcpy(static_cast<Uint8*>(raw->pixels) + size_t(y) * size_t(raw->pitch),
                  px.data() + size_t(h - 1 - y) * size_t(w) * 4, size_t(w) * 4);
    }
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return rgba;
}

// Picture and silhouette share one entry per id, and each is created when first asked for. The
// returned texture stays owned by the cache. A failure is remembered together with the revision,
// so a broken file is not read every frame but is tried again once the revision changes.
SDL_Texture* SdlRenderer::TextureFor(DrawTextureId id, bool silhouette) {
  TextureEntry& e = textures_[id];
  auto source = Texture::Find(id);
  const std::uint32_t revision = source ? source->Revision() : 0;
  if ((e.texture || e.failed) && e.revision != revision) {
    for (SDL_Texture* old : {e.texture, e.silhouette}) {
      if (!old) continue;
      // The scaled copies go first, while the address still belongs to this texture.
      DropScaled(old);
      SDL_DestroyTexture(old);
    }
    e = TextureEntry{};
  }
  if (e.failed) return nullptr;
  SDL_Texture*& slot = silhouette ? e.silhouette : e.texture;
  if (slot) return slot;
  SDL_Surface* surface = LoadSurface(id);
  if (!surface) {
    e.failed = true;
    e.revision = revision;
    return nullptr;
  }
  if (silhouette) {
    // White with the picture's alpha: drawn in a flat colour by vertex colour.
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
      Uint8* row = static_cast<Uint8*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
      // RGBA32 stores red, green, blue and alpha in that byte order, so the fourth byte, the
      // alpha, is kept.
      for (int x = 0; x < surface->w; ++x) row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
    }
    SDL_UnlockSurface(surface);
  }
  slot = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  e.revision = revision;
  if (!slot) e.failed = true;
  return slot;
}

// Sends the gathered triangles in one call and does nothing when there are none. It must run
// before anything is drawn another way and before the clip or the batch texture changes, or the
// waiting quads would land too late or under the wrong state. A null batch texture draws the
// vertex colours alone.
void SdlRenderer::Flush() {
  if (indices_.empty()) return;
  if (batchTexture_) SDL_SetTextureBlendMode(batchTexture_, batchBlend_);
  SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()),
                     indices_.data(), int(indices_.size()));
  vertices_.clear();
  indices_.clear();
}

namespace {

// An upright rectangle whose corners are listed from another corner than the bottom-left (a
// picture turned by quarters) comes back listed bottom-left, top-left, top-right, bottom-right,
// each with its own uv: the same quad. The software renderer's triangle path maps such a list
// transposed. Any other quad comes back as it is. `b` is the box of the quad's corners.
DrawQuad InCornerOrder(const DrawQuad& q, const Bounds& b) {
  // In pixels: a corner this close to a side of the box counts as lying on it.
  constexpr float eps = 1e-3f;
  const auto [x0, x1, y0, y1] = b;
  DrawQuad out = q;
  bool taken[4] = {false, false, false, false};
  for (int i = 0; i < 4; ++i) {
    const Vector2& c = q.corners[i];
    const bool left = std::fabs(c.x - x0) <= eps, right = std::fabs(c.x - x1) <= eps;
    const bool bottom = std::fabs(c.y - y0) <= eps, top = std::fabs(c.y - y1) <= eps;
    // Both false means the corner lies off the sides, as in a diamond; both true means the box has
    // no extent in that direction.
    if (left == right || bottom == top) return q;  // not a corner of an upright rectangle
    // A quad listed from the bottom-right as (10,0), (0,0), (0,20), (10,20) fills slots 3, 0, 1
    // and 2.
    const int slot = left ? (bottom ? 0 : 1) : (top ? 2 : 3);
    // Two corners in the same slot do not make a rectangle.
    if (taken[slot]) return q;
    taken[slot] = true;
    out.corners[slot] = c;
    out.uv[slot] = q.uv[i];
  }
  return out;
}

}  // namespace

// Rejects what cannot be seen before it looks for a texture, so pictures off screen are not loaded
// by it. An upright rectangle is drawn at once by FastQuad; any other shape joins the triangle
// batch and waits for a Flush.
void SdlRenderer::Quad(const DrawQuad& quad, bool silhouette, bool additive) {
  if (quad.color.a <= 0) return;
  const Bounds b = CornerBounds(quad);
  if (BeyondView(b.x0, b.x1, b.y0, b.y1)) return;
  const DrawQuad q = InCornerOrder(quad, b);
  // An upright quad with no area or wholly outside the view changes no pixel: it needs no
  // texture (a long list below the screen).
  float left = 0, top = 0, right = 0, bottom = 0;
  const bool upright = SnappedBox(q, left, top, right, bottom);
  if (upright && (right <= left || bottom <= top || OutsideView(left, top, right, bottom))) return;
  SDL_Texture* tex = TextureFor(q.texture, silhouette);
  // A picture that cannot be loaded is replaced by texture 0. If that fails too, tex stays null
  // and the shape is drawn in its plain colour.
  if (!tex) tex = TextureFor(0, false);
  const SDL_BlendMode blend = additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  if (upright) {
    FastQuad(q, SDL_FRect{left, top, right - left, bottom - top}, tex, q.texture == 0, blend);
    return;
  }
  ClearIfPending();
  // A batch has one texture and one blend mode, and its size is bounded. Flushing before the
  // switch keeps the earlier quads underneath.
  if (tex != batchTexture_ || blend != batchBlend_ || vertices_.size() > 60000) {
    Flush();
    batchTexture_ = tex;
    batchBlend_ = blend;
  }
  const int base = int(vertices_.size());
  const SDL_Color color = ToSdl(q.color);
  for (int i = 0; i < 4; ++i) {
    SDL_Vertex v;
    // Engine y runs up and SDL's runs down: with a height of 960, y 100 becomes 860. The v
    // coordinate is turned over below for the same reason.
    v.position = SDL_FPoint{q.corners[i].x, float(height_) - q.corners[i].y};
    v.color = color;
    v.tex_coord = SDL_FPoint{q.uv[i].x, 1.0f - q.uv[i].y};
    vertices_.push_back(v);
  }
  // Two triangles sharing the diagonal from corner 0 to corner 2.
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

// Gives the quad's pixel box in SDL's y-down coordinates. It returns false unless the corners are
// upright, listed bottom-left, top-left, top-right, bottom-right (mirroring allowed), and the uvs
// line up with them, because a plain copy with flips can draw nothing else. With a height of 100,
// y 10 to 30 gives top 70 and bottom 90.
bool SdlRenderer::SnappedBox(const DrawQuad& q, float& left, float& top, float& right,
                             float& bottom) const {
  constexpr float eps = 1e-3f;
  auto same = [](float a, float b) { return std::fabs(a - b) <= eps; };
  const Vector2* c = q.corners;
  const Vector2* uv = q.uv;
  if (!same(c[0].x, c[1].x) || !same(c[2].x, c[3].x) || !same(c[0].y, c[3].y) ||
      !same(c[1].y, c[2].y))
    return false;
  if (!same(uv[0].x, uv[1].x) || !same(uv[2].x, uv[3].x) || !same(uv[0].y, uv[3].y) ||
      !same(uv[1].y, uv[2].y))
    return false;
  const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
  const float y0 = std::min(c[0].y, c[1].y), y1 = std::max(c[0].y, c[1].y);
  // Edges snap to whole pixels so that quads sharing an edge (the pieces of a sliced image)
  // meet without a seam or an overlap.
  left = std::round(x0);
  right = std::round(x1);
  top = std::round(float(height_) - y1);
  bottom = std::round(float(height_) - y0);
  if (x1 - x0 <= 0 || y1 - y0 <= 0) right = left;  // nothing to draw
  return true;
}

void SdlRenderer::FastQuad(const DrawQuad& q, const SDL_FRect& dst, SDL_Texture* texture,
                           bool plain, SDL_BlendMode blend) {
  // Quads still in the batch were issued earlier and have to end up beneath this one.
  Flush();
  const Vector2* c = q.corners;
  const Vector2* uv = q.uv;
  const SDL_Color color = ToSdl(q.color);
  if (plain || !texture) {
    // An opaque fill needs no blending, which the software renderer does much faster.
    if (blend == SDL_BLENDMODE_BLEND && color.a == 255 &&
        DirectFill(SDL_Rect{int(dst.x), int(dst.y), int(dst.w), int(dst.h)}, color, true))
      return;
    ClearIfPending();
    SDL_SetRenderDrawBlendMode(
        renderer_, blend == SDL_BLENDMODE_BLEND && color.a == 255 ? SDL_BLENDMODE_NONE : blend);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer_, &dst);
    // Put back to blending, the state the other paths leave behind as well.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return;
  }
  ClearIfPending();
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  const float u0 = std::min(uv[0].x, uv[2].x), u1 = std::max(uv[0].x, uv[2].x);
  const float v0 = std::min(uv[0].y, uv[1].y), v1 = std::max(uv[0].y, uv[1].y);
  // For a 64 by 32 texture with u 0.25 to 0.75 and v 0 to 0.5 this gives x 16, y 16, width 32,
  // height 16. The minimum of 1 keeps a slice thinner than half a texel from becoming an empty
  // source.
  const SDL_Rect src{int(std::lround(u0 * float(tw))), int(std::lround((1.0f - v1) * float(th))),
                     std::max(1, int(std::lround((u1 - u0) * float(tw)))),
                     std::max(1, int(std::lround((v1 - v0) * float(th))))};
  int flip = SDL_FLIP_NONE;
  // A flip is needed when position and uv run in opposite directions; if both are reversed, the
  // picture comes out unmirrored.
  if ((c[2].x < c[0].x) != (uv[2].x < uv[0].x)) flip |= SDL_FLIP_HORIZONTAL;
  if ((c[1].y < c[0].y) != (uv[1].y < uv[0].y)) flip |= SDL_FLIP_VERTICAL;
  // A whole picture drawn well below its size (an icon from its strike) is scaled once. So is,
  // on the software renderer (which filters every pixel of a scaled copy anew), a whole picture
  // drawn at one other size frame after frame, such as a unit's icon; a size that changes every
  // frame (a tween) makes no copies.
  const int dw = int(dst.w), dh = int(dst.h);
  const bool whole = src.x == 0 && src.y == 0 && src.w == tw && src.h == th;
  // Below three quarters of the size on both axes: a texture 64 wide qualifies up to width 47,
  // since 47 * 4 = 188 is less than 64 * 3 = 192.
  const bool farBelow = dw * 4 < tw * 3 && dh * 4 < th * 3;
  // SteadySize comes last because it records the size it is asked about; the tests before it keep
  // unscaled and partial pictures out of that record.
  if (whole && (farBelow || (software_ && (dw != tw || dh != th) && SteadySize(texture, dw, dh)))) {
    if (SDL_Texture* copy = ScaledCopy(texture, dw, dh)) {
      // The copy keeps whatever state its last use left, so blend mode, colour and alpha are set
      // before each draw.
      SDL_SetTextureBlendMode(copy, blend);
      SDL_SetTextureColorMod(copy, color.r, color.g, color.b);
      SDL_SetTextureAlphaMod(copy, color.a);
      SDL_RenderCopyExF(renderer_, copy, nullptr, &dst, 0.0, nullptr, SDL_RendererFlip(flip));
      return;
    }
  }
  SDL_SetTextureBlendMode(texture, blend);
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0.0, nullptr, SDL_RendererFlip(flip));
  // Back to neutral, because ScaledCopy copies this texture without setting its modulation and
  // would bake the tint into the copy.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
}

// Finds or renders the run in the cache, then draws it by one of three routes: straight into the
// surface, as a pixel-aligned copy, or as a turned textured quad. The origin is the top-left
// corner of the line box.
void SdlRenderer::Text(const DrawText& t) {
  if (t.text.empty() || t.color.a <= 0) return;
  // A font size of 14 at a pixel scale of 1.5 is rendered at 21 pixels.
  const int px = int(std::lround(t.fontSize * t.pixelScale));
  if (px < 2) return;
  const float ax = std::hypot(t.axisX.x, t.axisX.y), ay = std::hypot(t.axisY.x, t.axisY.y);
  if (ax <= 0 || ay <= 0) return;
  // Only the direction of the axes is used; the size on screen comes from px alone.
  const Vector2 right = t.axisX / ax, up = t.axisY / ay;
  const bool upright =
      std::fabs(right.y) < 1e-4f && std::fabs(up.x) < 1e-4f && right.x > 0 && up.y > 0;
  // An upright run starts at its origin and extends right and down; one that starts past the
  // right or bottom edge of the view (a long list below the screen) needs no texture at all.
  if (upright && OutsideView(std::round(t.origin.x), std::round(float(height_) - t.origin.y),
                             INFINITY, INFINITY))
    return;
  // The run is rendered in its own colour: blending a coloured texture is several times faster
  // in the software renderer than modulating a white one. Alpha stays a modulation, so fades
  // reuse the texture.
  const SDL_Color color = ToSdl(t.color);
  const Uint32 rgb = Uint32(color.r) << 16 | Uint32(color.g) << 8 | color.b;
  // Counts the runs in drawing order. A screen that changes little has the same text at the same
  // place as in the frame before, and the comparison below then finds it without building a key.
  const std::size_t place = textPlace_++;
  TextEntry* found = nullptr;
  if (place < recentTexts_.size()) {
    const RecentText& r = recentTexts_[place];
    // Compares everything that goes into the cache key, so a match is as good as a lookup in
    // texts_.
    if (r.entry && r.px == px && r.bold == t.bold && r.rgb == rgb && r.text == t.text)
      found = r.entry;
  }
  if (!found) {
    // Pixel size (four bytes), style and colour, then the text.
    const char head[8] = {char(px & 0xFF),         char((px >> 8) & 0xFF), char((px >> 16) & 0xFF),
                          char((px >> 24) & 0xFF), t.bold ? 'b' : 'r',     char(color.r),
                          char(color.g),           char(color.b)};
    // The head has a fixed length, so two keys are equal only when size, style, colour and text
    // all agree.
    textKey_.assign(head, sizeof head);
    textKey_.append(t.text);
    auto it = texts_.find(textKey_);
    if (it == texts_.end()) {
      TTF_Font* font = fonts_.Get(px, t.bold);
      // Nothing is stored here for a missing font; SdlFonts remembers the null itself.
      if (!font) return;
      ++textRenders_;
      SDL_Surface* s =
          TTF_RenderUTF8_Blended(font, t.text.c_str(), SDL_Color{color.r, color.g, color.b, 255});
      TextEntry e;
      if (s) {
        KeepInked(s, e);
        SDL_FreeSurface(s);
      }
      // Stored even when rendering failed or left no ink. Such an entry has neither texture nor
      // coverage, and later frames skip it without rendering again.
      it = texts_.emplace(textKey_, e).first;
    }
    found = &it->second;
    if (place >= recentTexts_.size()) recentTexts_.resize(place + 1);
    // Holds a pointer into texts_, so entries must stay where they are while listed here; End
    // clears the list when it drops one.
    recentTexts_[place] = RecentText{t.text, px, t.bold, rgb, found};
  }
  TextEntry& e = *found;
  e.lastFrame = frame_;
  if (!e.texture && e.coverage.empty()) return;
  if (upright) {
    // Whole pixels, as a quad of the line box's size would land; only the ink is copied (the
    // rest is transparent and would leave the target as it is).
    Flush();
    // The origin is rounded first and the whole-pixel ink offset added after, so the glyphs stay
    // aligned to pixels.
    const float left = std::round(t.origin.x) + float(e.x + e.ink.x);
    const float top = std::round(float(height_) - t.origin.y) + float(e.y + e.ink.y);
    const SDL_FRect dst{left, top, float(e.ink.w), float(e.ink.h)};
    if (OutsideView(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h)) return;
    if (DirectText(e, int(left), int(top), color.a)) return;
    ClearIfPending();
    SDL_Texture* texture = TextTexture(e);
    if (!texture) return;
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_RenderCopyF(renderer_, texture, &e.ink, &dst);
    SDL_SetTextureAlphaMod(texture, 255);
    return;
  }
  ClearIfPending();
  SDL_Texture* texture = TextTexture(e);
  if (!texture) return;
  // Steps from the line box's corner to the stored part: e.x along the run, and e.y downwards,
  // against the up axis.
  const Vector2 tl = t.origin + right * float(e.x) - up * float(e.y);
  const Vector2 tr = tl + right * float(e.width);
  const Vector2 bl = tl - up * float(e.height);
  const Vector2 br = bl + right * float(e.width);
  // The waiting vertices belong to the previous texture, so they go out before it is replaced.
  Flush();
  batchTexture_ = texture;
  batchBlend_ = SDL_BLENDMODE_BLEND;
  // The texture already has the text's colour, so the vertices add just the alpha.
  const SDL_Color alphaOnly{255, 255, 255, color.a};
  const Vector2 corners[4] = {bl, tl, tr, br};
  const SDL_FPoint uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    vertices_.push_back(
        SDL_Vertex{SDL_FPoint{corners[i].x, float(height_) - corners[i].y}, alphaOnly, uv[i]});
  }
  // Indices start at 0 because the Flush above emptied the vertex list.
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(i);
  Flush();
}

// Cuts the rendered line down to its ink and stores it as one alpha byte per pixel when software
// rendering meets a single colour, otherwise as a texture. The caller still owns `s`. A line
// without ink, such as spaces, leaves the entry empty.
void SdlRenderer::KeepInked(SDL_Surface* s, TextEntry& e) {
  SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? s
                          : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return;
  // Bounds of the pixels with any alpha.
  int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                      size_t(y) * size_t(argb->pitch));
    for (int x = 0; x < argb->w; ++x) {
      if ((row[x] & 0xFF000000u) == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = y;
    }
  }
  if (x1 >= 0) {
    // One transparent pixel kept around the ink, inside the line box.
    const int left = std::max(0, x0 - 1), top = std::max(0, y0 - 1);
    // Right and bottom are exclusive. Ink in columns 3 to 10 of a surface 12 wide gives left 2 and
    // right 12, so a stored width of 10 with the ink at x 1, 8 wide.
    const int right = std::min(argb->w, x1 + 2), bottom = std::min(argb->h, y1 + 2);
    auto rowOf = [argb, left](int y) {
      return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                             size_t(y) * size_t(argb->pitch)) +
             left;
    };
    const Uint32 rgb = rowOf(top)[0] & 0x00FFFFFFu;
    // Starts false on an accelerated renderer, where the coverage bytes would have no direct
    // surface to go to.
    bool oneColour = software_;
    for (int y = top; y < bottom && oneColour; ++y) {
      const Uint32* row = rowOf(y);
      for (int x = 0; x < right - left && oneColour; ++x) oneColour = (row[x] & 0x00FFFFFFu) == rgb;
    }
    if (oneColour) {
      e.rgb = rgb;
      // Padded, so that the blend may read a few bytes past the last row.
      e.coverage.resize(size_t(right - left) * size_t(bottom - top) + 8);
      std::uint8_t* out = e.coverage.data();
      for (int y = top; y < bottom; ++y) {
        const Uint32* row = rowOf(y);
        for (int x = 0; x < right - left; ++x) *out++ = std::uint8_t(row[x] >> 24);
      }
    } else {
      // This surface borrows argb's pixels, so the texture has to be made from it before argb is
      // freed.
      SDL_Surface* inked = SDL_CreateRGBSurfaceWithFormatFrom(
          static_cast<Uint8*>(argb->pixels) + size_t(top) * size_t(argb->pitch) + size_t(left) * 4,
          right - left, bottom - top, 32, argb->pitch, SDL_PIXELFORMAT_ARGB8888);
      if (inked) {
        e.texture = SDL_CreateTextureFromSurface(renderer_, inked);
        SDL_FreeSurface(inked);
      }
    }
    e.x = left;
    e.y = top;
    e.width = right - left;
    e.height = bottom - top;
    e.ink = SDL_Rect{x0 - left, y0 - top, x1 + 1 - x0, y1 + 1 - y0};
  }
  // Frees just the converted copy.
  if (argb != s) SDL_FreeSurface(argb);
}

// Builds a texture from the coverage bytes the first time a direct write is not possible, such as
// for a fading or turned text. The coverage is kept, so the same entry can still be written
// directly later.
SDL_Texture* SdlRenderer::TextTexture(TextEntry& e) {
  if (e.texture || e.coverage.empty()) return e.texture;
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, e.width, e.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  const std::uint8_t* alpha = e.coverage.data();
  for (int y = 0; y < e.height; ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch));
    // Coverage 0x80 with colour 0xFF0000 gives the pixel 0x80FF0000.
    for (int x = 0; x < e.width; ++x) row[x] = Uint32(*alpha++) << 24 | e.rgb;
  }
  e.texture = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  return e.texture;
}

// True means the text is dealt with, also when clipping leaves none of it; false asks the caller
// to draw the texture. `left` and `top` are where the ink starts on screen, not the line box. Only
// full alpha is handled, as the blend is given no extra alpha.
bool SdlRenderer::DirectText(const TextEntry& e, int left, int top, Uint8 alpha) {
  if (e.coverage.empty() || alpha != 255) return false;
  SDL_Surface* surface = DirectTarget();
  if (!surface) return false;
  // The answer is kept for the current pixel format, so the check is repeated only when the format
  // changes.
  if (blendCheckedFormat_ != surface->format->format) {
    blendCheckedFormat_ = surface->format->format;
    blendMatches_ = SdlTextBlend::MatchesSdl(blendCheckedFormat_);
  }
  if (!blendMatches_) return false;
  SDL_Rect area{0, 0, width_, height_};
  if (!clips_.empty() && !SDL_IntersectRect(&area, &clips_.back(), &area)) return true;
  const SDL_Rect ink{left, top, e.ink.w, e.ink.h};
  SDL_Rect r;
  if (!SDL_IntersectRect(&area, &ink, &r)) return true;
  ClearRowsAbove(surface, r.y + r.h);
  // Whatever SDL still holds queued lands first.
  SDL_RenderFlush(renderer_);
  Uint32* corner = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                             size_t(r.y) * size_t(surface->pitch)) +
                   r.x;
  // The source start skips the ink's offset plus whatever was cut away: with ink.y 1, top -4 and
  // r.y 0, it begins at coverage row 5.
  SdlTextBlend::Box(corner, surface->pitch,
                    e.coverage.data() + size_t(e.ink.y + r.y - top) * size_t(e.width) +
                        size_t(e.ink.x + r.x - left),
                    e.width, r.w, r.h, e.rgb);
  ++directTexts_;
  return true;
}

// Takes a box in engine coordinates with y up and turns it over for OutsideView. It works on the
// bounds of the corners, so turned quads can be rejected as well.
bool SdlRenderer::BeyondView(float x0, float x1, float y0, float y1) const {
  // The box grown by a pixel: the snapped box moves its edges by half a pixel at most.
  return OutsideView(x0 - 1, float(height_) - y1 - 1, x1 + 1, float(height_) - y0 + 1);
}

// Only the last clip is needed, as PushClip has already cut it to the ones below. A box that
// merely touches the view's edge counts as outside, and infinite right and bottom values are
// allowed for runs whose extent is not known.
bool SdlRenderer::OutsideView(float left, float top, float right, float bottom) const {
  float viewLeft = 0, viewTop = 0, viewRight = float(width_), viewBottom = float(height_);
  if (!clips_.empty()) {
    const SDL_Rect& c = clips_.back();
    viewLeft = float(c.x);
    viewTop = float(c.y);
    viewRight = float(c.x + c.w);
    viewBottom = float(c.y + c.h);
  }
  return right <= viewLeft || left >= viewRight || bottom <= viewTop || top >= viewBottom;
}

void SdlRenderer::ApplyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
  } else {
    SDL_RenderSetClipRect(renderer_, &clips_.back());
  }
}

// Flushes first, since quads already gathered belong under the old clip. The new rectangle is cut
// to the current one, so nested clips can only shrink the view.
void SdlRenderer::PushClip(const Rect& r) {
  Flush();
  // A negative width or height is accepted and gives the same area.
  const float x0 = std::min(r.x, r.x + r.width), x1 = std::max(r.x, r.x + r.width);
  const float y0 = std::min(r.y, r.y + r.height), y1 = std::max(r.y, r.y + r.height);
  // Rounds outwards, so partly covered pixels stay visible: x 10.4 to 20.2 becomes x 10, width 11.
  SDL_Rect rect{int(std::floor(x0)), int(std::floor(float(height_) - y1)),
                int(std::ceil(x1) - std::floor(x0)), int(std::ceil(y1) - std::floor(y0))};
  if (!clips_.empty()) {
    SDL_Rect out;
    if (!SDL_IntersectRect(&clips_.back(), &rect, &out)) out = SDL_Rect{0, 0, 0, 0};
    rect = out;
  }
  // An empty SDL clip rectangle means "no clip", so a fully clipped area becomes a pixel off
  // screen.
  if (rect.w <= 0 || rect.h <= 0) rect = SDL_Rect{-2, -2, 1, 1};
  clips_.push_back(rect);
  ApplyClip();
}

void SdlRenderer::PopClip() {
  Flush();
  // A pop without a matching push leaves the stack empty.
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

// Runs the commands in list order, which is the painting order. The closing flush and the reset of
// the clips keep waiting quads and unmatched pushes from reaching the next pass.
template <class Command>
void SdlRenderer::DrawPass(const std::vector<Command>& commands) {
  for (const Command& cmd : commands) {
    std::visit(
        [this](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, WorldQuad>) {
            Quad(c.quad, c.silhouette, c.additive);
          } else if constexpr (std::is_same_v<T, DrawQuad>) {
            Quad(c, false, false);
          } else if constexpr (std::is_same_v<T, DrawText>) {
            Text(c);
          } else if constexpr (std::is_same_v<T, DrawPushClip>) {
            PushClip(c.rect);
          } else {
            static_assert(std::is_same_v<T, DrawPopClip>);
            PopClip();
          }
        },
        cmd);
  }
  Flush();
  clips_.clear();
  ApplyClip();
}

// Collects the opaque fills of a list before any of it is drawn. What is drawn earlier than a
// cover may blend with old pixels in that place, which does no harm because the cover paints over
// them later in the pass.
template <class Command>
void SdlRenderer::GatherCovers(const std::vector<Command>& commands) {
  int depth = 0;  // covers count only where nothing clips them
  for (const Command& cmd : commands) {
    if (std::holds_alternative<DrawPushClip>(cmd)) {
      ++depth;
    } else if (std::holds_alternative<DrawPopClip>(cmd)) {
      // Mirrors PopClip, which ignores a pop on an empty stack.
      depth = std::max(0, depth - 1);
    } else if (depth == 0) {
      if constexpr (std::is_same_v<Command, WorldCommand>) {
        // Silhouettes take their alpha from a picture and additive quads let the background
        // through, so neither can stand in for the clear.
        if (const auto* w = std::get_if<WorldQuad>(&cmd); w && !w->silhouette && !w->additive)
          CoverIfOpaqueFill(w->quad);
      } else if (const auto* q = std::get_if<DrawQuad>(&cmd)) {
        CoverIfOpaqueFill(*q);
      }
    }
  }
}

// With no commands the clear stays unplanned, so DrawScreen can plan it around its own covers.
void SdlRenderer::DrawWorld(const std::vector<WorldCommand>& commands) {
  if (clearPending_ && !commands.empty()) {
    GatherCovers(commands);
    PlanClear();
  }
  DrawPass(commands);
}

// Draws the batches that are not in world space and skips the others. Covers are gathered from all
// of them before the first is drawn, since a later panel can also make clearing beneath it
// unnecessary.
void SdlRenderer::DrawScreen(const DrawList& list) {
  if (clearPending_) {
    for (const DrawBatch& batch : list.batches)
      if (!batch.worldSpace) GatherCovers(batch.commands);
    // Replacing a plan made by DrawWorld is fine: filling by bands is off there, so a clear still
    // pending has had none of its rectangles filled.
    PlanClear();
  }
  // Band by band only here, where the plan was made; what is left lands before anything else.
  clearByBands_ = true;
  for (const DrawBatch& batch : list.batches) {
    if (!batch.worldSpace) DrawPass(batch.commands);
  }
  clearByBands_ = false;
  ClearIfPending();
}

// Sends what is left and, when nothing was drawn, still clears the output. The caches are then
// trimmed, but only past a size limit, so a small set stays whatever its age.
void SdlRenderer::End() {
  Flush();
  ClearIfPending();
  if (sizesSeen_.size() > 256) {
    for (auto it = sizesSeen_.begin(); it != sizesSeen_.end();) {
      // SteadySize looks back one frame only, so older records could not make it answer true any
      // more.
      if (frame_ - it->second > 1)
        it = sizesSeen_.erase(it);
      else
        ++it;
    }
  }
  if (scaled_.size() > 64) {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
      // In frame 500, a copy last used in frame 379 is dropped and one used in frame 380 stays.
      if (frame_ - it->second.lastFrame > kTextKeepFrames) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = scaled_.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (texts_.size() > 256) {
    for (auto it = texts_.begin(); it != texts_.end();) {
      if (frame_ - it->second.lastFrame > kTextKeepFrames) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = texts_.erase(it);
        recentTexts_.clear();  // it may point at the dropped entry
      } else {
        ++it;
      }
    }
  }
}

}  // namespace eng
