/*
 * Builds sprites over textures and derives their world size, texture coordinates and solid middle.
 * White and Load both go through Create, which replaces unusable arguments before the other
 * methods depend on them. Load keeps its sprites in a cache for the life of the process, so
 * callers asking for one path share one object. SolidCenter scans pixels at most once per texture
 * revision and answers later calls from the stored result.
 */
#include "engine/draw/Sprite.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "engine/io/Paths.h"

namespace eng {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, std::string name, SpriteBorder border) {
  auto s = std::make_shared<Sprite>();
  // Must come before the texture is stored, since the name default and the UV methods read through
  // texture_ without a null check.
  if (!texture) texture = Texture::White();
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  // Zero, negative and NaN scales all fail the test and become 100, because BoundsSize divides by
  // this value.
  s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  // Reads the name through texture_ because the texture parameter has already been moved from.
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
  // Held through the load as well, so two threads asking for the same file cannot build two
  // sprites. The texture registry takes its own mutex inside this one.
  std::lock_guard lock(mutex);
  if (auto it = cache.find(full); it != cache.end()) return it->second;
  auto texture = Texture::LoadPng(full, error);
  // Failures are not cached, so a later call tries the file again.
  if (!texture) return nullptr;
  // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, which keeps the whole
  // path. Only the last extension is cut below: "ui/panel.big.png" becomes "panel.big".
  auto name = path.substr(path.find_last_of('/') + 1);
  if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  auto s = Create(texture, Rect{0, 0, float(texture->Width()), float(texture->Height())},
                  Vector2{0.5f, 0.5f}, 100.0f, name);
  cache[full] = s;
  return s;
}

// Compares every centre pixel with the first one, then grows outwards from the centre on each side
// to find where the border strips take the same colour. When it returns false, out and solidFrom
// are left untouched.
bool Sprite::SolidCenter(Color& out, SpriteBorder* solidFrom) const {
  if (border_.IsZero() || !texture_) return false;
  const auto& px = texture_->Pixels();
  // The revision is enough as a key because the rect and border stay as Create set them.
  if (!centerChecked_ || centerRevision_ != texture_->Revision()) {
    centerChecked_ = true;
    centerRevision_ = texture_->Revision();
    centerSolid_ = false;
    const int w = texture_->Width();
    const int x0 = int(rect_.x + border_.left), x1 = int(rect_.x + rect_.width - border_.right);
    const int y0 = int(rect_.y + border_.bottom), y1 = int(rect_.y + rect_.height - border_.top);
    // An empty pixel buffer, an empty centre or one reaching outside the texture counts as not
    // solid; this check must precede the indexing below.
    if (!px.empty() && x0 < x1 && y0 < y1 && x0 >= 0 && y0 >= 0 && x1 <= w &&
        y1 <= texture_->Height()) {
      // Four bytes per pixel, row by row: with w = 16 and a centre starting at (4, 4) the offset
      // is (4 * 16 + 4) * 4 = 272.
      const std::uint8_t* first = &px[(std::size_t(y0) * std::size_t(w) + std::size_t(x0)) * 4];
      bool same = true;
      for (int y = y0; y < y1 && same; ++y)
        for (int x = x0; x < x1 && same; ++x)
          same = std::equal(first, first + 4,
                            &px[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4]);
      if (same) {
        centerSolid_ = true;
        centerColor_ = Color::FromBytes(first[0], first[1], first[2], first[3]);
        auto isFill = [&](int x, int y) {
          return std::equal(first, first + 4,
                            &px[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4]);
        };
        // A column is tested only over the centre's rows, and a row only over its columns, so the
        // corner pieces do not affect the result.
        auto column = [&](int x) {
          for (int y = y0; y < y1; ++y)
            if (!isFill(x, y)) return false;
          return true;
        };
        auto row = [&](int y) {
          for (int x = x0; x < x1; ++x)
            if (!isFill(x, y)) return false;
          return true;
        };
        // right and top are the last pixels inside the rect, hence the - 1.
        const int left = int(rect_.x), right = int(rect_.x + rect_.width) - 1;
        const int bottom = int(rect_.y), top = int(rect_.y + rect_.height) - 1;
        // Steps out while the next whole column matches. With left = 0 and x0 = 8, if columns 7 to
        // 5 match and 4 does not, c stops at 5 and the depth is 5. A depth of 0 means the strip is
        // solid up to the edge.
        int c = x0;
        while (c > left && column(c - 1)) --c;
        solidFrom_.left = float(c - left);
        c = x1 - 1;
        while (c < right && column(c + 1)) ++c;
        solidFrom_.right = float(right - c);
        c = y0;
        while (c > bottom && row(c - 1)) --c;
        solidFrom_.bottom = float(c - bottom);
        c = y1 - 1;
        while (c < top && row(c + 1)) ++c;
        solidFrom_.top = float(top - c);
      }
    }
  }
  if (centerSolid_) {
    out = centerColor_;
    if (solidFrom) *solidFrom = solidFrom_;
  }
  return centerSolid_;
}

Vector2 Sprite::BoundsSize() const {
  return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_};
}

Vector2 Sprite::UvMin() const {
  // At least 1, so a texture with no width or height cannot cause a division by zero.
  const float w = float(std::max(texture_->Width(), 1));
  const float h = float(std::max(texture_->Height(), 1));
  return {rect_.x / w, rect_.y / h};
}

Vector2 Sprite::UvMax() const {
  const float w = float(std::max(texture_->Width(), 1));
  const float h = float(std::max(texture_->Height(), 1));
  // The far edge is exclusive, so a rect covering the whole texture ends at exactly (1, 1). In a
  // texture 128 wide, x = 32 and width = 32 span u from 0.25 to 0.5.
  return {(rect_.x + rect_.width) / w, (rect_.y + rect_.height) / h};
}

}  // namespace eng
