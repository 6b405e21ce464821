#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/Scene.h"

namespace eng {

// Extension points of the frame, in frame order:
//   1 time, 2 input (then the Input phase), 3 UIEvents, 4 WorldTaps, 5 Start, 6 Update,
//   7 routines, 8 Tweens, 9 LateUpdate, 10 destruction, 11 Layout, then Draw and Present.
enum class FramePhase : uint8_t { Input, UIEvents, WorldTaps, Tweens, Layout, Draw };

// Per-engine service created on first use (tween runner, event system...), destroyed after the
// scene has been torn down.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
};

// Owns the backend, the scene and the modules, and runs frames.
class Engine {
 public:
  using SystemId = uint64_t;

  explicit Engine(std::unique_ptr<Backend> backend);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The most recently created live engine.
  static Engine* Current();

  Backend& GetBackend() const { return *backend_; }
  template <class B>
  B& GetBackendAs() const {
    return dynamic_cast<B&>(*backend_);
  }
  Scene& GetScene() const { return *scene_; }
  Clock& GetClock() const { return backend_->GetClock(); }

  // One frame at whatever time the clock shows.
  void RunFrame();
  // Advances a manual clock by dt, then runs a frame.
  void Step(float dt);
  // Steps frames of dt until `seconds` have passed (at least one frame).
  void StepFor(float seconds, float dt = 1.f / 60.f);
  void StepFrames(int frames, float dt = 1.f / 60.f);
  bool InFrame() const { return inFrame_; }

  // A system runs at its phase every frame, lower order first, then in registration order;
  // guarded like callbacks.
  SystemId AddSystem(FramePhase phase, std::function<void()> run, int order = 0);
  bool RemoveSystem(SystemId id);

  // Created on first use, from T(Engine&) when that exists, else T().
  template <class T>
  T& GetModule() {
    static_assert(std::is_base_of_v<EngineModule, T>, "modules derive from eng::EngineModule");
    if (T* existing = FindModule<T>()) return *existing;
    std::unique_ptr<T> created;
    if constexpr (std::is_constructible_v<T, Engine&>) {
      created = std::make_unique<T>(*this);
    } else {
      created = std::make_unique<T>();
    }
    T& ref = *created;
    modules_.emplace_back(std::type_index(typeid(T)), std::move(created));
    return ref;
  }
  template <class T>
  T* FindModule() const {
    for (const auto& [type, module] : modules_)
      if (type == std::type_index(typeid(T))) return static_cast<T*>(module.get());
    return nullptr;
  }

  // Sends OnApplicationQuit to the scene and raises QuitRequested (the app loop ends).
  void Quit();
  bool QuitRequested() const { return quitRequested_; }

 private:
  struct System {
    SystemId id;
    FramePhase phase;
    int order;
    std::function<void()> run;
  };

  void RunPhase(FramePhase phase);
  void ApplySystemChanges();
  void HandleBackendEvents();

  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Scene> scene_;
  std::vector<std::pair<std::type_index, std::unique_ptr<EngineModule>>> modules_;
  std::vector<System> systems_;
  std::vector<System> pendingSystems_;
  // Where each phase's systems begin in `systems_` (sorted by phase); the last entry is its end.
  std::array<size_t, static_cast<size_t>(FramePhase::Draw) + 2> phaseBegin_{};
  std::vector<BackendEvent> events_;
  double lastClock_ = 0.0;
  SystemId nextSystemId_ = 1;
  bool inFrame_ = false;
  bool systemsDirty_ = false;
  bool quitRequested_ = false;
  bool quitSent_ = false;
};

}  // namespace eng
