#include "engine/backend/sdl/SdlRenderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backend/sdl/SdlFonts.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

Uint8 ToByte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color ToSdl(Color c) { return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Texts unused for this many frames are dropped.
constexpr std::uint64_t kTextKeepFrames = 120;

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlFonts& fonts)
    : renderer_(renderer), fonts_(fonts) {
  vertices_.reserve(4096);
  indices_.reserve(6144);
}

SdlRenderer::~SdlRenderer() {
  for (auto& [id, e] : textures_) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.silhouette) SDL_DestroyTexture(e.silhouette);
  }
  for (auto& [key, e] : texts_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

void SdlRenderer::Begin(Color clear) {
  ++frame_;
  SDL_GetRendererOutputSize(renderer_, &width_, &height_);
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  const SDL_Color c = ToSdl(clear);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  SDL_RenderClear(renderer_);
}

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

SDL_Texture* SdlRenderer::TextureFor(DrawTextureId id, bool silhouette) {
  TextureEntry& e = textures_[id];
  auto source = Texture::Find(id);
  const std::uint32_t revision = source ? source->Revision() : 0;
  if ((e.texture || e.failed) && e.revision != revision) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.silhouette) SDL_DestroyTexture(e.silhouette);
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

void SdlRenderer::Flush() {
  if (indices_.empty()) return;
  if (batchTexture_) SDL_SetTextureBlendMode(batchTexture_, batchBlend_);
  SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()),
                     indices_.data(), int(indices_.size()));
  vertices_.clear();
  indices_.clear();
}

void SdlRenderer::Quad(const DrawQuad& q, bool silhouette, bool additive) {
  if (q.color.a <= 0) return;
  SDL_Texture* tex = TextureFor(q.texture, silhouette);
  if (!tex) tex = TextureFor(0, false);
  const SDL_BlendMode blend = additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  if (tex != batchTexture_ || blend != batchBlend_ || vertices_.size() > 60000) {
    Flush();
    batchTexture_ = tex;
    batchBlend_ = blend;
  }
  const int base = int(vertices_.size());
  const SDL_Color color = ToSdl(q.color);
  for (int i = 0; i < 4; ++i) {
    SDL_Vertex v;
    v.position = SDL_FPoint{q.corners[i].x, float(height_) - q.corners[i].y};
    v.color = color;
    v.tex_coord = SDL_FPoint{q.uv[i].x, 1.0f - q.uv[i].y};
    vertices_.push_back(v);
  }
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

void SdlRenderer::Text(const DrawText& t) {
  if (t.text.empty() || t.color.a <= 0) return;
  const int px = int(std::lround(t.fontSize * t.pixelScale));
  if (px < 2) return;
  std::string key;
  key.reserve(t.text.size() + 12);
  key.append(std::to_string(px)).push_back(t.bold ? 'b' : 'r');
  key.push_back('|');
  key.append(t.text);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TTF_Font* font = fonts_.Get(px, t.bold);
    if (!font) return;
    ++textRenders_;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, t.text.c_str(), SDL_Color{255, 255, 255, 255});
    TextEntry e;
    if (s) {
      e.texture = SDL_CreateTextureFromSurface(renderer_, s);
      e.width = s->w;
      e.height = s->h;
      SDL_FreeSurface(s);
    }
    it = texts_.emplace(std::move(key), e).first;
  }
  TextEntry& e = it->second;
  e.lastFrame = frame_;
  if (!e.texture) return;
  const float ax = std::hypot(t.axisX.x, t.axisX.y), ay = std::hypot(t.axisY.x, t.axisY.y);
  if (ax <= 0 || ay <= 0) return;
  const Vector2 right = t.axisX / ax, up = t.axisY / ay;
  const Vector2 tl = t.origin;
  const Vector2 tr = tl + right * float(e.width);
  const Vector2 bl = tl - up * float(e.height);
  const Vector2 br = bl + right * float(e.width);
  Flush();
  batchTexture_ = e.texture;
  batchBlend_ = SDL_BLENDMODE_BLEND;
  const SDL_Color color = ToSdl(t.color);
  const Vector2 corners[4] = {bl, tl, tr, br};
  const SDL_FPoint uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    vertices_.push_back(
        SDL_Vertex{SDL_FPoint{corners[i].x, float(height_) - corners[i].y}, color, uv[i]});
  }
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(i);
  Flush();
}

void SdlRenderer::ApplyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
  } else {
    SDL_RenderSetClipRect(renderer_, &clips_.back());
  }
}

void SdlRenderer::PushClip(const Rect& r) {
  Flush();
  const float x0 = std::min(r.x, r.x + r.width), x1 = std::max(r.x, r.x + r.width);
  const float y0 = std::min(r.y, r.y + r.height), y1 = std::max(r.y, r.y + r.height);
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
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

void SdlRenderer::DrawWorld(const std::vector<WorldCommand>& commands) {
  for (const WorldCommand& cmd : commands) {
    if (const auto* q = std::get_if<WorldQuad>(&cmd)) {
      Quad(q->quad, q->silhouette, q->additive);
    } else if (const auto* t = std::get_if<DrawText>(&cmd)) {
      Text(*t);
    } else if (const auto* c = std::get_if<DrawPushClip>(&cmd)) {
      PushClip(c->rect);
    } else {
      PopClip();
    }
  }
  Flush();
  // Unbalanced clips of one pass never leak into the next.
  clips_.clear();
  ApplyClip();
}

void SdlRenderer::DrawScreen(const DrawList& list) {
  for (const DrawBatch& batch : list.batches) {
    if (batch.worldSpace) continue;
    for (const DrawCommand& cmd : batch.commands) {
      if (const auto* q = std::get_if<DrawQuad>(&cmd)) {
        Quad(*q, false, false);
      } else if (const auto* t = std::get_if<DrawText>(&cmd)) {
        Text(*t);
      } else if (const auto* c = std::get_if<DrawPushClip>(&cmd)) {
        PushClip(c->rect);
      } else {
        PopClip();
      }
    }
    Flush();
    clips_.clear();
    ApplyClip();
  }
}

void SdlRenderer::End() {
  Flush();
  if (texts_.size() > 256) {
    for (auto it = texts_.begin(); it != texts_.end();) {
      if (frame_ - it->second.lastFrame > kTextKeepFrames) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = texts_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace eng
