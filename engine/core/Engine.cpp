/*
 * Runs the application's frames: it takes events from the backend, routes them to the scene or to
 * Input, then calls the scene's steps and the registered systems in a fixed order and presents.
 * Step, StepFor and StepFrames all end in RunFrame, which refuses to nest. AddSystem queues
 * systems and RemoveSystem blanks them; ApplySystemChanges folds both into one sorted list between
 * phases. Time, Input and MainThreadQueue are static, so the constructor resets the first two and
 * the destructor clears all three.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/ManualClock.h"
#include "engine/core/Time.h"

namespace eng {

namespace {

// Live engines in creation order; the newest is current.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}

const char* PhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input:
      return "Input";
    case FramePhase::UIEvents:
      return "UIEvents";
    case FramePhase::WorldTaps:
      return "WorldTaps";
    case FramePhase::Tweens:
      return "Tweens";
    case FramePhase::Layout:
      return "Layout";
    case FramePhase::Draw:
      return "Draw";
  }
  return "?";
}

void RunSystem(const std::function<void()>& run, FramePhase phase) {
  try {
    run();
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception in frame system (") + PhaseName(phase) + "): " + e.what());
  } catch (...) {
    Log::Error(std::string("Exception in frame system (") + PhaseName(phase) +
               "): unknown exception");
  }
}

}  // namespace

Engine::Engine(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
  if (!backend_) throw std::invalid_argument("Engine needs a backend");
  LiveEngines().push_back(this);
  MainThreadQueue::SetMainThread();
  Time::Reset();
  Input::Reset();
  // Starting from the clock's present reading keeps the time before construction out of the first
  // frame's delta.
  lastClock_ = backend_->GetClock().Seconds();
  scene_.reset(new Scene(*this));
}

Engine::~Engine() {
  scene_->Teardown();
  // Newest module first; they may still be called by the scene teardown above.
  while (!modules_.empty()) modules_.pop_back();
  scene_.reset();
  systems_.clear();
  pendingSystems_.clear();
  MainThreadQueue::Clear();
  std::erase(LiveEngines(), this);
  Time::Reset();
  Input::Reset();
}

Engine* Engine::Current() { return LiveEngines().empty() ? nullptr : LiveEngines().back(); }

Engine::SystemId Engine::AddSystem(FramePhase phase, std::function<void()> run, int order) {
  const SystemId id = nextSystemId_++;
  // Queued rather than inserted, so the list a phase is walking doesn't move. A system added
  // during Tweens for Draw still runs in this frame; one added then for Input waits for the next.
  pendingSystems_.push_back({id, phase, order, std::move(run)});
  return id;
}

bool Engine::RemoveSystem(SystemId id) {
  for (auto& s : pendingSystems_) {
    if (s.id == id) {
      s.run = nullptr;
      systemsDirty_ = true;
      return true;
    }
  }
  for (auto& s : systems_) {
    if (s.id == id && s.run) {
      // Only blanks the entry, because erasing it here would shift the later systems under
      // phaseBegin_ and the loop in RunPhase.
      s.run = nullptr;
      systemsDirty_ = true;
      return true;
    }
  }
  return false;
}

void Engine::ApplySystemChanges() {
  if (systemsDirty_) {
    std::erase_if(systems_, [](const System& s) { return !s.run; });
    std::erase_if(pendingSystems_, [](const System& s) { return !s.run; });
    systemsDirty_ = false;
  }
  if (!pendingSystems_.empty()) {
    for (auto& s : pendingSystems_) systems_.push_back(std::move(s));
    pendingSystems_.clear();
    std::stable_sort(systems_.begin(), systems_.end(), [](const System& a, const System& b) {
      if (a.phase != b.phase) return a.phase < b.phase;
      if (a.order != b.order) return a.order < b.order;
      return a.id < b.id;
    });
  }
  // One walk over the sorted list finds every boundary. Two Input systems and one Draw system give
  // 0, 2, 2, 2, 2, 2, 3, so a phase without systems has equal begin and end.
  size_t i = 0;
  for (size_t p = 0; p + 1 < phaseBegin_.size(); ++p) {
    phaseBegin_[p] = i;
    while (i < systems_.size() && static_cast<size_t>(systems_[i].phase) == p) ++i;
  }
  phaseBegin_.back() = i;
}

// Inline in the frame: most phases have no system.
[[gnu::always_inline]] inline void Engine::RunPhase(FramePhase phase) {
  // Changes to the system list apply between phases, never during one.
  if (systemsDirty_ || !pendingSystems_.empty()) ApplySystemChanges();
  const auto p = static_cast<size_t>(phase);
  for (size_t i = phaseBegin_[p]; i < phaseBegin_[p + 1]; ++i) {
    System& s = systems_[i];
    // Checked again here because an earlier system of the same phase may have removed this one.
    if (s.run) RunSystem(s.run, phase);
  }
}

void Engine::HandleBackendEvents() {
  events_.clear();
  backend_->PollEvents(events_);
  // Must come before the loop, since it wipes the previous frame's samples and edges and would
  // wipe the new ones too.
  Input::BeginFrame();
  for (const BackendEvent& e : events_) {
    switch (e.type) {
      case BackendEventType::Pause:
        scene_->SendApplicationPause(true);
        break;
      case BackendEventType::Resume:
        scene_->SendApplicationPause(false);
        break;
      case BackendEventType::FocusGained:
        scene_->SendApplicationFocus(true);
        break;
      case BackendEventType::FocusLost:
        scene_->SendApplicationFocus(false);
        break;
      case BackendEventType::Quit:
        Quit();
        break;
      default:
        Input::Apply(e);
        break;
    }
  }
}

void Engine::RunFrame() {
  if (inFrame_) {
    Log::Error("RunFrame called from inside a frame; ignored");
    return;
  }
  inFrame_ = true;
  {
    Scene& scene = *scene_;
    Scene::DispatchScope scope(scene);

    const double now = backend_->GetClock().Seconds();
    Time::BeginFrame(now - lastClock_);
    // Never moves back. Readings of 10, 9 and 11 give a last delta of 1, not 2, so the stretch
    // from 9 to 10 isn't counted twice.
    lastClock_ = std::max(lastClock_, now);

    HandleBackendEvents();
    MainThreadQueue::Drain();
    RunPhase(FramePhase::Input);
    RunPhase(FramePhase::UIEvents);
    RunPhase(FramePhase::WorldTaps);
    scene.RunStarts();
    scene.RunUpdates();
    scene.RunRoutines();
    RunPhase(FramePhase::Tweens);
    scene.RunLateUpdates();
    scene.ProcessDestroyed();
    RunPhase(FramePhase::Layout);
    RunPhase(FramePhase::Draw);
    backend_->Present();
  }
  inFrame_ = false;
}

void Engine::Step(float dt) {
  if (inFrame_) {
    Log::Error("Engine::Step called from inside a frame; ignored");
    return;
  }
  if (ManualClock* manual = backend_->GetClock().AsManual()) {
    manual->Advance(dt);
  } else {
    Log::Warning("Engine::Step needs a manual clock; running a frame at the clock's time");
  }
  RunFrame();
}

void Engine::StepFor(float seconds, float dt) {
  // Written as a negation so that NaN is replaced too, along with zero and negative steps.
  if (!(dt > 0.f)) dt = 1.f / 60.f;
  const double ratio = std::isfinite(seconds) && seconds > 0.f ? seconds / dt : 0.0;
  // The small slack absorbs rounding in the division: a ratio of 3.00001 gives 3 frames, not 4,
  // while 2.5 still gives 3. A ratio of 0 is raised to one frame.
  const int frames = std::max(1, static_cast<int>(std::ceil(ratio - 1e-4)));
  StepFrames(frames, dt);
}

void Engine::StepFrames(int frames, float dt) {
  for (int i = 0; i < frames; ++i) Step(dt);
}

void Engine::Quit() {
  quitRequested_ = true;
  if (quitSent_) return;
  // Set before the call, so a quit handler that calls Quit again returns above instead of
  // recursing.
  quitSent_ = true;
  scene_->SendApplicationQuit();
}

}  // namespace eng
