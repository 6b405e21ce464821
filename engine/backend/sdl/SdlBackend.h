#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/Color.h"
#include "engine/draw/DrawList.h"
#include "engine/render/WorldRenderer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace eng {

class SdlAudioDevice;
class SdlEmojiGlyphs;
class SdlFontMetrics;
class SdlFonts;
class SdlRenderer;

struct SdlBackendOptions {
  int width = 540;  // window size in screen points (portrait)
  int height = 960;
  std::string title = "Squad Expedition";
  bool vsync = true;
  bool software = false;  // skip the accelerated renderer
  bool audio = true;
  // Without vsync, Present sleeps so frames come at most this often (0: as fast as possible).
  int maxFramesPerSecond = 60;
  std::string fontDirectory;       // empty: SQUAD_FONT_DIR, then the system font folders
  std::string emojiFontDirectory;  // empty: SQUAD_EMOJI_FONT_DIR, then the system font folders
  // Tests that script a whole game in the window: time moves only by Engine::Step, so a run
  // plays the same frames as on the headless backend and never waits for the wall clock.
  bool manualClock = false;

  // For pictures and benchmarks: the software renderer at a fixed size, no vsync, no sound, no
  // frame cap (pair it with SDL_VIDEODRIVER=offscreen).
  static SdlBackendOptions Offscreen(int width, int height) {
    SdlBackendOptions options;
    options.width = width;
    options.height = height;
    options.software = true;
    options.vsync = false;
    options.audio = false;
    options.maxFramesPerSecond = 0;
    return options;
  }
};

// The real window: SDL video, input, SDL2_ttf text, SDL2_image pictures and SDL2_mixer sound.
// Screen size is the renderer's output in pixels (high DPI aware); pointer positions are
// converted to those pixels with the origin at the bottom left and y up. Mouse and the first
// touch act as one pointer. Drawing happens in Present: the world through the main camera, then
// the UI canvases on top. A frame whose commands, textures, clear colour and size equal the one
// on screen is neither drawn nor presented (an idle screen costs no pixel work); losing the window
// contents, or a screenshot request, draws again.
class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(SdlBackendOptions options = {});
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // False when the window or renderer could not be created (the reason was logged).
  bool IsOpen() const { return renderer_ != nullptr; }
  bool IsSoftwareRenderer() const { return software_; }

  Clock& GetClock() override;
  void PollEvents(std::vector<BackendEvent>& out) override;
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  void Present() override;
  GlyphRasterizer* IconGlyphs() override;

  // Writes the next presented frame to a PNG file (before it is shown).
  void RequestScreenshot(std::string path);
  // The result of the last screenshot written (false with the reason when it failed).
  bool LastScreenshotOk() const { return screenshotOk_; }

  // Resizes the window in screen points (pictures of several screen shapes); the screen size
  // follows at once.
  void SetWindowSize(int width, int height);

  // Hands an event to the next PollEvents after the window's own (pictures of pressed states,
  // tools). Positions in engine screen coordinates.
  void QueueEvent(const BackendEvent& event) { queued_.push_back(event); }

  // Typed text comes as TextInput events while on; Ctrl+V (Cmd+V) pastes the clipboard as
  // typed text and a held Backspace repeats.
  void SetTextInputActive(bool active) override;

  // The per-user folder for saves and settings (created), empty when unavailable.
  static std::string PreferencePath();

  // For tests and benchmarks.
  SdlRenderer& Renderer() { return *drawer_; }
  // Text runs rendered by the font engine so far (text texture cache misses).
  std::uint64_t TextRenders() const;
  const DrawList& LastDrawList() const { return drawList_; }
  // Frames that kept the picture on screen instead of drawing it again.
  std::uint64_t FramesKept() const { return framesKept_; }
  Color ClearColor() const { return clearColor_; }

 private:
  class SdlClock;

  // False when the frame equals the picture on screen and nothing was drawn.
  bool RenderFrame();
  bool WriteScreenshot(const std::string& path);

  SdlBackendOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;
  bool ownsVideo_ = false;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<SdlFonts> fonts_;
  std::unique_ptr<SdlEmojiGlyphs> emoji_;
  std::shared_ptr<SdlFontMetrics> metrics_;
  std::unique_ptr<SdlRenderer> drawer_;
  std::unique_ptr<SdlAudioDevice> audio_;
  DrawList drawList_;
  std::vector<WorldCommand> world_;
  // What the picture on screen was drawn from.
  DrawList shownDrawList_;
  std::vector<WorldCommand> shownWorld_;
  bool pictureShown_ = false;
  int shownWidth_ = 0;
  int shownHeight_ = 0;
  std::uint64_t shownPixelChanges_ = 0;
  Color shownClearColor_;
  std::uint64_t framesKept_ = 0;
  std::vector<BackendEvent> queued_;
  std::string screenshotPath_;
  bool screenshotOk_ = false;
  bool pointerDown_ = false;
  double lastPresent_ = 0;
  Color clearColor_{0.1f, 0.1f, 0.12f, 1};
};

}  // namespace eng
