#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <utility>

#include "engine/audio/AudioDevice.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlEmojiGlyphs.h"
#include "engine/backend/sdl/SdlFontMetrics.h"
#include "engine/backend/sdl/SdlFonts.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlRendererChoice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ManualClock.h"
#include "engine/draw/Texture.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/UISystem.h"

namespace eng {

class SdlBackend::SdlClock final : public Clock {
 public:
  SdlClock()
      : start_(SDL_GetPerformanceCounter()), frequency_(double(SDL_GetPerformanceFrequency())) {}
  double Seconds() const override {
    return double(SDL_GetPerformanceCounter() - start_) / frequency_;
  }

 private:
  Uint64 start_;
  double frequency_;
};

namespace {

Key MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    default:
      return Key::None;
  }
}

}  // namespace

SdlBackend::SdlBackend(SdlBackendOptions options) : options_(std::move(options)) {
  if (options_.manualClock) {
    clock_ = std::make_unique<ManualClock>();
  } else {
    clock_ = std::make_unique<SdlClock>();
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // the first touch drives the pointer
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    Log::Error(std::string("[SdlBackend] SDL video init failed: ") + SDL_GetError());
    return;
  }
  ownsVideo_ = true;
  IMG_Init(IMG_INIT_PNG);
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options_.width, options_.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    Log::Error(std::string("[SdlBackend] Cannot create the window: ") + SDL_GetError());
    return;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  SdlRendererChoice::Facts facts;
  facts.softwareRequested = options_.software;
  facts.screenless = driver == "offscreen" || driver == "dummy";
  facts.x11 = driver == "x11";
  if (facts.x11) facts.x11DirectRendering = SdlRendererChoice::X11ServerRendersDirectly(window_);
  if (SdlRendererChoice::Choose(facts) == SdlRendererChoice::First::Accelerated) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    const std::string rasterizer = renderer_ ? SdlRendererChoice::GlRendererName(renderer_) : "";
    if (SdlRendererChoice::IsSoftwareRasterizer(rasterizer)) {
      Log::Info("[SdlBackend] GL is drawn by " + rasterizer + "; drawing in software instead");
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
  }
  if (!renderer_) {
    // The software renderer writes straight into the window's frame buffer, not through an
    // emulated GL one (read once, when the window's surface is first made).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    software_ = true;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    Log::Error(std::string("[SdlBackend] Cannot create a renderer: ") + SDL_GetError());
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    Log::Info(std::string("[SdlBackend] Renderer: ") + info.name);
  }
  fonts_ = std::make_unique<SdlFonts>();
  if (!options_.fontDirectory.empty()) fonts_->SetFontDirectory(options_.fontDirectory);
  emoji_ = std::make_unique<SdlEmojiGlyphs>(options_.emojiFontDirectory);
  metrics_ = std::make_shared<SdlFontMetrics>(*fonts_);
  if (fonts_->Available()) FontMetrics::SetCurrent(metrics_);
  drawer_ = std::make_unique<SdlRenderer>(renderer_, *fonts_);
  ScreenCapture::SetHandler([this](const std::string& path) {
    RequestScreenshot(path);
    return true;
  });
  // Text input is on only while a text field asks for it (SDL starts it by default).
  SDL_StopTextInput();
  if (options_.audio) {
    audio_ = std::make_unique<SdlAudioDevice>();
    AudioDevice::SetCurrent(audio_.get());
  }
}

SdlBackend::~SdlBackend() {
  if (drawer_) ScreenCapture::SetHandler(nullptr);
  if (audio_) AudioDevice::SetCurrent(nullptr);
  audio_.reset();
  FontMetrics::SetCurrent(nullptr);
  drawer_.reset();
  metrics_.reset();
  emoji_.reset();
  fonts_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) {
    IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
  }
}

Clock& SdlBackend::GetClock() { return *clock_; }

GlyphRasterizer* SdlBackend::IconGlyphs() { return emoji_.get(); }

int SdlBackend::ScreenWidth() const {
  int w = options_.width, h = options_.height;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlBackend::ScreenHeight() const {
  int w = options_.width, h = options_.height;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void SdlBackend::PollEvents(std::vector<BackendEvent>& out) {
  int outW = 0, outH = 0, winW = 1, winH = 1;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  if (window_) SDL_GetWindowSize(window_, &winW, &winH);
  const float sx = winW > 0 && outW > 0 ? float(outW) / float(winW) : 1.0f;
  const float sy = winH > 0 && outH > 0 ? float(outH) / float(winH) : 1.0f;
  auto toEngine = [&](int x, int y) { return Vector2{float(x) * sx, float(outH) - float(y) * sy}; };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    BackendEvent ev;
    switch (e.type) {
      case SDL_QUIT:
        ev.type = BackendEventType::Quit;
        out.push_back(ev);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        ev.type = BackendEventType::Pause;
        out.push_back(ev);
        if (audio_) audio_->SetPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        ev.type = BackendEventType::Resume;
        out.push_back(ev);
        if (audio_) audio_->SetPaused(false);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        pictureShown_ = false;
        break;
      case SDL_WINDOWEVENT:
        // The system may have lost what was shown: the next frame draws again.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED) {
          pictureShown_ = false;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          ev.type = BackendEventType::FocusGained;
          out.push_back(ev);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          ev.type = BackendEventType::FocusLost;
          out.push_back(ev);
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          ev.type = BackendEventType::Pause;
          out.push_back(ev);
          if (audio_) audio_->SetPaused(true);
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
          ev.type = BackendEventType::Resume;
          out.push_back(ev);
          if (audio_) audio_->SetPaused(false);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT || pointerDown_) break;
        pointerDown_ = true;
        ev.type = BackendEventType::PointerDown;
        ev.position = toEngine(e.button.x, e.button.y);
        out.push_back(ev);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !pointerDown_) break;
        pointerDown_ = false;
        ev.type = BackendEventType::PointerUp;
        ev.position = toEngine(e.button.x, e.button.y);
        out.push_back(ev);
        break;
      case SDL_MOUSEMOTION:
        ev.type = BackendEventType::PointerMove;
        ev.position = toEngine(e.motion.x, e.motion.y);
        out.push_back(ev);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const Key k = MapKey(e.key.keysym.sym);
        const bool typing = SDL_IsTextInputActive() == SDL_TRUE;
        if (typing && e.type == SDL_KEYDOWN && k == Key::V &&
            (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0) {
          if (char* clip = SDL_GetClipboardText()) {
            ev.type = BackendEventType::TextInput;
            ev.text = clip;
            SDL_free(clip);
            if (!ev.text.empty()) out.push_back(ev);
          }
          break;
        }
        if (e.key.repeat && !(typing && k == Key::Backspace)) break;
        if (k == Key::None) break;
        ev.type = e.type == SDL_KEYDOWN ? BackendEventType::KeyDown : BackendEventType::KeyUp;
        ev.key = k;
        out.push_back(ev);
        break;
      }
      case SDL_TEXTINPUT:
        ev.type = BackendEventType::TextInput;
        ev.text = e.text.text;
        out.push_back(ev);
        break;
      default:
        break;
    }
  }
  out.insert(out.end(), queued_.begin(), queued_.end());
  queued_.clear();
}

void SdlBackend::Present() {
  if (!renderer_) return;
  const bool drawn = RenderFrame();
  if (!screenshotPath_.empty()) {
    screenshotOk_ = WriteScreenshot(screenshotPath_);
    screenshotPath_.clear();
  }
  if (drawn) SDL_RenderPresent(renderer_);
  // A frame not presented waits for no display refresh, so it keeps the pace itself.
  const bool vsynced = drawn && !software_ && options_.vsync;
  const int pace = options_.maxFramesPerSecond > 0 ? options_.maxFramesPerSecond
                   : options_.vsync                ? 60
                                                   : 0;
  if (!vsynced && pace > 0 && !options_.manualClock) {
    const double frame = 1.0 / pace;
    const double wait = lastPresent_ + frame - clock_->Seconds();
    if (wait > 0) SDL_Delay(Uint32(wait * 1000.0));
  }
  lastPresent_ = clock_->Seconds();
}

bool SdlBackend::RenderFrame() {
  std::swap(drawList_, shownDrawList_);
  std::swap(world_, shownWorld_);
  world_.clear();
  Engine* engine = Engine::Current();
  // The UI refills the list in place, keeping its memory; without one it stays empty.
  if (UISystem* ui = engine ? engine->FindModule<UISystem>() : nullptr) {
    ui->BuildDrawList(drawList_);
  } else {
    drawList_.Clear();
  }
  Camera* camera = engine ? Camera::Main() : nullptr;
  clearColor_ = camera ? camera->BackgroundColor() : Color(0.1f, 0.1f, 0.12f, 1);
  if (camera) WorldRenderer::Build(engine->GetScene(), *camera, &drawList_.batches, world_);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const std::uint64_t pixelChanges = Texture::PixelChanges();
  // The same commands over the same textures make the picture already on screen.
  if (pictureShown_ && screenshotPath_.empty() && width == shownWidth_ && height == shownHeight_ &&
      pixelChanges == shownPixelChanges_ && clearColor_ == shownClearColor_ &&
      world_ == shownWorld_ && drawList_ == shownDrawList_) {
    ++framesKept_;
    return false;
  }
  drawer_->Begin(clearColor_);
  if (camera) drawer_->DrawWorld(world_);
  drawer_->DrawScreen(drawList_);
  drawer_->End();
  pictureShown_ = true;
  shownWidth_ = width;
  shownHeight_ = height;
  shownPixelChanges_ = pixelChanges;
  shownClearColor_ = clearColor_;
  return true;
}

void SdlBackend::SetWindowSize(int width, int height) {
  if (!window_ || width <= 0 || height <= 0) return;
  SDL_SetWindowSize(window_, width, height);
  // The renderer learns of the new size from the window's event.
  SDL_PumpEvents();
  options_.width = width;
  options_.height = height;
  pictureShown_ = false;
}

void SdlBackend::RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }

bool SdlBackend::WriteScreenshot(const std::string& path) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Error(std::string("[SdlBackend] Screenshot failed: ") + SDL_GetError());
    return false;
  }
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                 surface->pitch) == 0;
  if (ok) ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) Log::Error("[SdlBackend] Screenshot failed: " + path + ": " + SDL_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

std::uint64_t SdlBackend::TextRenders() const { return drawer_ ? drawer_->TextRenders() : 0; }

void SdlBackend::SetTextInputActive(bool active) {
  if (active) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

std::string SdlBackend::PreferencePath() {
  char* p = SDL_GetPrefPath("Squad", "SquadExpedition");
  if (!p) return {};
  std::string path(p);
  SDL_free(p);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace eng
