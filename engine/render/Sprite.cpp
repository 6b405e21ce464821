/*
 * Builds sprites, which pair a texture with a pixel rectangle, and turns that rectangle into unit
 * sizes and texture fractions. White and Load both go through Create, so its fallbacks hold for
 * them as well. Load also keeps a shared cache keyed by full path.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "engine/io/Paths.h"

namespace eng {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, std::string name, SpriteBorder border) {
  auto s = std::make_shared<Sprite>();
  // A texture is needed from here on: the name fallback and the UV methods read it without a null
  // check.
  if (!texture) texture = Texture::White();
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  s->name_ = name.empty() ? s->texture_->Name() : std::move(name);
  s->border_ = border;
  return s;
}

std::shared_ptr<Sprite> Sprite::White() {
  static const std::shared_ptr<Sprite> white = [] {
    auto t = Texture::White();
    return Create(t, Rect{0, 0, float(t->Width()), float(t->Height())}, Vector2{0.5f, 0.5f}, 100.0f,
                  "WhiteSprite");
  }();
  return white;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path, std::string* error) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::shared_ptr<Sprite>> cache;
  const std::string full = Paths::Combine(Paths::DataPath(), path);
  // Held while the file loads as well, so two threads asking for the same path cannot both load
  // it.
  std::lock_guard lock(mutex);
  if (auto it = cache.find(full); it != cache.end()) return it->second;
  auto texture = Texture::LoadPng(full, error);
  // A failure is not cached, so a later call tries the file again.
  if (!texture) return nullptr;
  // "ui/star.png" becomes "star"; without a slash, npos + 1 wraps to 0 and the search starts from
  // the whole path.
  auto name = path.substr(path.find_last_of('/') + 1);
  if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  auto s = Create(texture, Rect{0, 0, float(texture->Width()), float(texture->Height())},
                  Vector2{0.5f, 0.5f}, 100.0f, name);
  cache[full] = s;
  return s;
}

Vector2 Sprite::BoundsSize() const {
  return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_};
}

Vector2 Sprite::UvMin() const {
  const float w = float(std::max(texture_->Width(), 1));
  const float h = float(std::max(texture_->Height(), 1));
  return {rect_.x / w, rect_.y / h};
}

Vector2 Sprite::UvMax() const {
  const float w = float(std::max(texture_->Width(), 1));
  const float h = float(std::max(texture_->Height(), 1));
  return {(rect_.x + rect_.width) / w, (rect_.y + rect_.height) / h};
}

}  // namespace eng
