#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// PNG files through SDL2_image, for tools and tests that check pictures.
class SdlPng {
 public:
  // RGBA8 pixels, rows top-down as in the file.
  static bool Read(const std::string& path, int& width, int& height,
                   std::vector<std::uint8_t>& rgba, std::string* error = nullptr);
};

}  // namespace eng
