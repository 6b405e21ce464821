#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace eng {

// A picture the backend can draw. Texture ids are small integers shared with the UI draw list;
// id 0 is the built-in plain white texture. A texture from a PNG file keeps its path (the backend
// decodes it); a texture made at run time keeps its RGBA pixels.
class Texture {
 public:
  using Id = std::uint32_t;

  // The built-in white texture (4 x 4, id 0).
  static std::shared_ptr<Texture> White();
  // A texture of one colour, made at run time.
  static std::shared_ptr<Texture> CreateSolid(int width, int height, Color color,
                                              std::string name = "Solid");
  // RGBA8 pixels, rows bottom-up; pixels.size() must be width * height * 4.
  static std::shared_ptr<Texture> CreateFromPixels(int width, int height,
                                                   std::vector<std::uint8_t> pixels,
                                                   std::string name);
  // Reads the size from the PNG header; null (and an error text) when the file is missing or not
  // a PNG. Loaded textures are cached by path.
  static std::shared_ptr<Texture> LoadPng(const std::string& path, std::string* error = nullptr);
  // A live texture by id, or null.
  static std::shared_ptr<Texture> Find(Id id);

  Id GetId() const { return id_; }
  const std::string& Name() const { return name_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& SourcePath() const { return path_; }
  // Empty for textures loaded from files.
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  // Bumped whenever the pixels change so that backends re-upload.
  std::uint32_t Revision() const { return revision_; }
  void SetPixels(std::vector<std::uint8_t> pixels);
  // Pixel changes of all textures so far: a backend that kept a finished frame redraws it when
  // this moved, though its commands are the same.
  static std::uint64_t PixelChanges();

  Texture(Id id, std::string name, int width, int height);

 private:
  static std::shared_ptr<Texture> Register(std::shared_ptr<Texture> texture);

  Id id_ = 0;
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  std::string path_;
  std::vector<std::uint8_t> pixels_;
  std::uint32_t revision_ = 0;
};

}  // namespace eng
