#pragma once

// A hidden window's software renderer beside one on a plain surface, to compare what the
// renderer draws into a window itself with what SDL alone draws. Only targets that link SDL may
// include it.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace sdltest {

// Open each part under ASSERT_NO_FATAL_FAILURE; whatever was opened is closed in reverse order.
class WindowAndPlainSurface {
 public:
  WindowAndPlainSurface() = default;
  WindowAndPlainSurface(const WindowAndPlainSurface&) = delete;
  WindowAndPlainSurface& operator=(const WindowAndPlainSurface&) = delete;
  ~WindowAndPlainSurface() {
    if (onSurface_) SDL_DestroyRenderer(onSurface_);
    if (plain_) SDL_FreeSurface(plain_);
    if (onWindow_) SDL_DestroyRenderer(onWindow_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void OpenWindow(int width, int height, const char* title) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // As the backend draws without a screen: into the driver's own framebuffer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    video_ = true;
    width_ = width;
    height_ = height;
    window_ = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    onWindow_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(onWindow_, nullptr) << SDL_GetError();
  }

  // Once the window is drawn on: a plain surface of the window surface's format.
  void OpenPlainSurface() {
    windowSurface_ = SDL_GetWindowSurface(window_);
    ASSERT_NE(windowSurface_, nullptr);
    plain_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, windowSurface_->format->format);
    onSurface_ = SDL_CreateSoftwareRenderer(plain_);
    ASSERT_NE(onSurface_, nullptr);
  }

  SDL_Renderer* OnWindow() const { return onWindow_; }
  SDL_Surface* WindowSurface() const { return windowSurface_; }
  SDL_Renderer* OnSurface() const { return onSurface_; }
  SDL_Surface* PlainSurface() const { return plain_; }

 private:
  bool video_ = false;
  int width_ = 0, height_ = 0;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* onWindow_ = nullptr;
  SDL_Surface* windowSurface_ = nullptr;
  SDL_Surface* plain_ = nullptr;
  SDL_Renderer* onSurface_ = nullptr;
};

}  // namespace sdltest
