#pragma once

#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Window;

namespace eng {

// Which SDL renderer draws the window. A GPU keeps SDL's accelerated renderer. Where that renderer
// would be GL drawn by a software rasteriser (an X server without direct rendering, such as a
// virtual frame buffer, or a GL that names itself as software), the game draws with SDL's own
// software renderer straight into the window: the software GL compiles its shaders at start-up
// (three times the instructions to the first frame), keeps a copy of every texture and grows while
// battles draw, and the backend's software path skips unchanged frames and fills cells itself.
class SdlRendererChoice {
 public:
  enum class First { Software, Accelerated };

  struct Facts {
    bool softwareRequested = false;   // the backend's option, or a test
    bool screenless = false;          // offscreen or dummy video driver
    bool x11 = false;                 // the X11 video driver
    bool x11DirectRendering = false;  // the X server offers DRI2, DRI3 or a vendor's own GL
  };

  // The renderer to try first.
  static First Choose(const Facts& facts);

  // True when a GL renderer string (GL_RENDERER) names a software rasteriser.
  static bool IsSoftwareRasterizer(std::string_view glRenderer);

  // Whether the window's X server offers direct rendering (true for other video drivers).
  static bool X11ServerRendersDirectly(SDL_Window* window);
  // GL_RENDERER of a GL renderer's context; empty for other renderers.
  static std::string GlRendererName(SDL_Renderer* renderer);
};

}  // namespace eng
