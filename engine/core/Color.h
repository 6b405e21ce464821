#pragma once

#include <iosfwd>
#include <string_view>

namespace eng {

// An RGBA colour, components nominally in 0..1. Color() is transparent black; the
// three-component constructor is opaque.
struct Color {
  float r = 0.f;
  float g = 0.f;
  float b = 0.f;
  float a = 0.f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.f)
      : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
  static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
  static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }
  static constexpr Color Red() { return {1.f, 0.f, 0.f, 1.f}; }
  static constexpr Color Green() { return {0.f, 1.f, 0.f, 1.f}; }
  static constexpr Color Blue() { return {0.f, 0.f, 1.f, 1.f}; }
  static constexpr Color Yellow() { return {1.f, 0.92156863f, 0.015686275f, 1.f}; }
  static constexpr Color Cyan() { return {0.f, 1.f, 1.f, 1.f}; }
  static constexpr Color Magenta() { return {1.f, 0.f, 1.f, 1.f}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.f}; }

  // Parses "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (the '#' is optional, hex digits in either
  // case). Returns false and leaves `out` untouched on anything else.
  static bool TryParseHex(std::string_view text, Color& out);
  // Like TryParseHex, returning `fallback` for malformed text.
  static Color FromHex(std::string_view text, Color fallback = Color::White());
  // From 0..255 channels.
  static constexpr Color FromBytes(int red, int green, int blue, int alpha = 255) {
    return {red / 255.f, green / 255.f, blue / 255.f, alpha / 255.f};
  }

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  // t is clamped to [0, 1].
  static constexpr Color Lerp(Color x, Color y, float t) {
    t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }

  friend constexpr Color operator*(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
  }
  friend constexpr Color operator*(Color x, float s) {
    return {x.r * s, x.g * s, x.b * s, x.a * s};
  }
  friend constexpr Color operator+(Color x, Color y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
  }
  friend constexpr Color operator-(Color x, Color y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
  }
  friend constexpr bool operator==(Color x, Color y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
};

std::ostream& operator<<(std::ostream& out, Color c);

}  // namespace eng
