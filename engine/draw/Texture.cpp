/*
 * Creates textures and records them in one process-wide registry guarded by a mutex. Register is
 * the common last step: it assigns the id and makes the texture available to Find. Lookup by id
 * holds weak references, so it does not keep a texture alive, while lookup by path holds strong
 * ones, so loaded files stay for the life of the process. SetPixels moves both the texture's own
 * revision and a global counter, which lets users of the pixels notice a change.
 */
#include "engine/draw/Texture.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <unordered_map>

namespace eng {

namespace {

struct Registry {
  std::mutex mutex;
  // Starts at 1 because 0 is reserved for the white texture.
  Texture::Id nextId = 1;
  std::unordered_map<Texture::Id, std::weak_ptr<Texture>> byId;
  std::unordered_map<std::string, std::shared_ptr<Texture>> byPath;
  // Atomic because it is raised and read without taking the mutex.
  std::atomic<std::uint64_t> pixelChanges{0};
};

Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

std::uint8_t ToByte(float v) {
  // Adding 0.5 before the cast rounds to nearest instead of down: 0.5 gives 127.5 + 0.5 = 128.
  // Values outside 0 to 1 are clamped first so they cannot wrap.
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::uint32_t ReadBigEndian32(const unsigned char* p) {
  // The first byte is the most significant: 0, 0, 1, 0 reads as 256. Widening before the shifts
  // keeps the top byte out of the sign bit of an int.
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
         std::uint32_t(p[3]);
}

}  // namespace

Texture::Texture(Id id, std::string name, int width, int height)
    : id_(id), name_(std::move(name)), width_(width), height_(height) {}

std::shared_ptr<Texture> Texture::Register(std::shared_ptr<Texture> texture) {
  auto& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  // The id passed to the constructor is only a marker here: 0 is kept, and any other value is
  // replaced by the next free id.
  if (texture->id_ != 0) texture->id_ = r.nextId++;
  r.byId[texture->id_] = texture;
  return texture;
}

std::shared_ptr<Texture> Texture::White() {
  static const std::shared_ptr<Texture> white = [] {
    auto t = std::make_shared<Texture>(0, "White", 4, 4);
    t->pixels_.assign(4 * 4 * 4, 255);
    return Register(t);
  }();
  return white;
}

std::shared_ptr<Texture> Texture::CreateSolid(int width, int height, Color color,
                                              std::string name) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // The cast makes the whole product size_t, so large sizes do not overflow int.
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = ToByte(color.r);
    pixels[i + 1] = ToByte(color.g);
    pixels[i + 2] = ToByte(color.b);
    pixels[i + 3] = ToByte(color.a);
  }
  return CreateFromPixels(width, height, std::move(pixels), std::move(name));
}

std::shared_ptr<Texture> Texture::CreateFromPixels(int width, int height,
                                                   std::vector<std::uint8_t> pixels,
                                                   std::string name) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  auto t = std::make_shared<Texture>(1, std::move(name), width, height);
  // Makes the buffer fit the clamped size: missing bytes become 255, which is opaque white, and
  // surplus bytes are dropped.
  pixels.resize(static_cast<size_t>(width) * height * 4, 255);
  t->pixels_ = std::move(pixels);
  return Register(t);
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path, std::string* error) {
  auto& r = GetRegistry();
  {
    // The lock covers the lookup only, because Register below takes the same non-recursive mutex.
    std::lock_guard lock(r.mutex);
    auto it = r.byPath.find(path);
    if (it != r.byPath.end()) return it->second;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  // Enough for the 8-byte signature, the first chunk's length and type, and the width and height
  // at offsets 16 and 20. The image data is not decoded, so pixels_ stays empty.
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // A file shorter than the header fails the gcount test first.
  if (in.gcount() != sizeof header || !std::equal(kSignature, kSignature + 8, header) ||
      std::string(reinterpret_cast<char*>(header + 12), 4) != "IHDR") {
    if (error) *error = "not a PNG file: " + path;
    return nullptr;
  }
  const auto w = ReadBigEndian32(header + 16);
  const auto h = ReadBigEndian32(header + 20);
  // Checked while still unsigned, so a huge value is rejected before the casts to int.
  if (w == 0 || h == 0 || w > 16384 || h > 16384) {
    if (error) *error = "bad PNG size: " + path;
    return nullptr;
  }
  auto name = path.substr(path.find_last_of('/') + 1);
  auto t = std::make_shared<Texture>(1, name, static_cast<int>(w), static_cast<int>(h));
  t->path_ = path;
  Register(t);
  // Taken only after Register has released the mutex; locking earlier would deadlock.
  std::lock_guard lock(r.mutex);
  r.byPath[path] = t;
  return t;
}

std::shared_ptr<Texture> Texture::Find(Id id) {
  auto& r = GetRegistry();
  // Comes before the lock because the first call to White registers the texture and needs the
  // mutex itself.
  if (id == 0) return White();
  std::lock_guard lock(r.mutex);
  auto it = r.byId.find(id);
  if (it == r.byId.end()) return nullptr;
  auto t = it->second.lock();
  // Entries of destroyed textures are removed when someone looks them up, not when the texture
  // dies.
  if (!t) r.byId.erase(it);
  return t;
}

void Texture::SetPixels(std::vector<std::uint8_t> pixels) {
  // The size of the texture is fixed, so the new data is padded with 255 or cut to fit it.
  pixels.resize(static_cast<size_t>(width_) * height_ * 4, 255);
  pixels_ = std::move(pixels);
  // Sprite::SolidCenter compares this number to decide whether to scan again, so code that changes
  // pixels_ must raise it.
  ++revision_;
  ++GetRegistry().pixelChanges;
}

std::uint64_t Texture::PixelChanges() { return GetRegistry().pixelChanges.load(); }

}  // namespace eng
