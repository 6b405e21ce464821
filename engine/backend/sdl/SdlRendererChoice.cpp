/*
 * Choose decides from plain facts alone, so it can run before a renderer exists.
 * X11ServerRendersDirectly needs just a window, while GlRendererName needs a created renderer,
 * whose string IsSoftwareRasterizer can then judge. No state is kept between calls.
 */
#include "engine/backend/sdl/SdlRendererChoice.h"

// Kept apart from the rest of the backend: the X headers define macros such as None and Bool.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>

namespace eng {

SdlRendererChoice::First SdlRendererChoice::Choose(const Facts& facts) {
  if (facts.softwareRequested || facts.screenless) return First::Software;
  // The x11 test comes first because x11DirectRendering defaults to false, which must not push
  // other video drivers to software.
  if (facts.x11 && !facts.x11DirectRendering) return First::Software;
  return First::Accelerated;
}

bool SdlRendererChoice::IsSoftwareRasterizer(std::string_view glRenderer) {
  std::string lower(glRenderer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  // Entries must be lower case, as they are sought in the lowered string: "Mesa LLVMpipe" matches
  // "llvmpipe" at offset 5.
  static constexpr std::array<std::string_view, 4> kSoftware = {"llvmpipe", "softpipe", "swrast",
                                                                "software rasterizer"};
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

bool SdlRendererChoice::X11ServerRendersDirectly(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads this version to learn the caller's struct layout, so it is set before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  // DRI2 and DRI3 (Mesa's GPU drivers), NV-GLX (a vendor's own GL).
  for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    if (XQueryExtension(info.info.x11.display, name, &opcode, &event, &error)) return true;
  }
  return false;
}

std::string SdlRendererChoice::GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  // Comparing six characters accepts "opengles2" as well as "opengl".
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
    return {};
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
  return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace eng
