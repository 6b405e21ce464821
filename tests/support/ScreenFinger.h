#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

// A finger on the running game's screens, for scripts that play the game as a player would.
// It finds what to press by the screens' own objects (an object's name, a button's label text),
// checks that a finger can use it (active, interactable, at least `minTarget` screen pixels on
// its short side, and the topmost thing under its centre) and presses it through the backend's
// injected pointer; time moves only by frames of `dt`. The backend's part (pointer down, move,
// up, and a picture of the screen) is handed over as a Pointer, so one script runs on the
// headless backend and in the offscreen window alike. Positions are screen pixels, origin at
// the bottom left. Every failure is a test failure that says what the finger could not do.
class ScreenFinger {
 public:
  struct Pointer {
    std::function<void(eng::Vector2)> down, move, up;
    // Writes a picture of the screen named after the step; empty: no pictures.
    std::function<void(const std::string&)> picture;
  };

  ScreenFinger(eng::Engine& engine, Pointer pointer, float minTarget)
      : engine_(engine), pointer_(std::move(pointer)), minTarget_(minTarget) {}

  float dt = 1.f / 60.f;

  eng::Scene& GetScene() { return engine_.GetScene(); }
  void Frames(int frames) { engine_.StepFrames(frames, dt); }
  void Wait(float seconds) { engine_.StepFor(seconds, dt); }
  // Steps until `done` holds (checked before each frame); false when `seconds` ran out first.
  bool WaitUntil(const std::function<bool()>& done, float seconds) {
    for (float t = 0; t <= seconds; t += dt) {
      if (done()) return true;
      engine_.Step(dt);
    }
    return done();
  }
  void Picture(const std::string& step) {
    if (pointer_.picture) pointer_.picture(step);
  }

  // ---- finding
  // Active buttons named `name` (under `scope` when given), in scene order.
  std::vector<eng::Button*> ButtonsNamed(std::string_view name,
                                         const eng::GameObject* scope = nullptr) {
    std::vector<eng::Button*> found;
    for (eng::Button* button : Buttons(scope))
      if (button->GetGameObject().Name() == name) found.push_back(button);
    return found;
  }
  // Active buttons whose label (any text under them) reads `text`.
  std::vector<eng::Button*> ButtonsLabelled(std::string_view text,
                                            const eng::GameObject* scope = nullptr) {
    std::vector<eng::Button*> found;
    for (eng::Button* button : Buttons(scope))
      for (eng::TextLabel* label :
           button->GetGameObject().GetComponentsInChildren<eng::TextLabel>())
        if (label->GetText() == text) {
          found.push_back(button);
          break;
        }
    return found;
  }
  // The one button of `candidates` a finger can press, or null with the reason each could not
  // be pressed (or that more than one could, and a press would be a guess).
  eng::Button* Usable(const std::vector<eng::Button*>& candidates, std::string* why) {
    std::vector<eng::Button*> usable;
    std::string reasons;
    for (eng::Button* button : candidates) {
      std::string reason;
      if (CanPress(button->GetGameObject(), &reason) && button->IsInteractable()) {
        usable.push_back(button);
      } else {
        reasons += "\n  " + PathOf(button->GetGameObject()) + ": " +
                   (reason.empty() ? "not interactable" : reason);
      }
    }
    if (usable.size() == 1) return usable.front();
    if (why)
      *why = usable.empty() ? "none a finger can press" + reasons
                            : std::to_string(usable.size()) + " can be pressed";
    return nullptr;
  }
  // Waits (as a player waits for a screen to slide in or stop moving) up to `patience` seconds
  // for the one button `find` offers that a finger can press and that stands still; fails the
  // test when there is none.
  eng::Button* WaitForButton(const std::function<std::vector<eng::Button*>()>& find,
                             std::string_view what) {
    std::string why;
    eng::Button* found = nullptr;
    // A button still sliding in moves between press and release: wait until it stands still.
    WaitUntil(
        [&] {
          found = Usable(find(), &why);
          if (!found) return false;
          const eng::Vector2 before = CentreOf(found->GetGameObject());
          engine_.Step(dt);
          const eng::Vector2 after = CentreOf(found->GetGameObject());
          if (before.x == after.x && before.y == after.y && Usable(find(), &why) == found)
            return true;
          why = "still moving";
          found = nullptr;
          return false;
        },
        patience);
    if (!found) ADD_FAILURE() << "button \"" << what << "\": " << why;
    return found;
  }
  float patience = 2.f;

  // ---- reach
  static eng::Vector2 CentreOf(const eng::GameObject& object) {
    const auto c = object.GetTransformAs<eng::RectTransform>()->GetWorldCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  static eng::Vector2 SizeOf(const eng::GameObject& object) {
    const auto c = object.GetTransformAs<eng::RectTransform>()->GetWorldCorners();
    return {std::fabs(c[2].x - c[0].x), std::fabs(c[2].y - c[0].y)};
  }
  // Whether a finger on the object's centre lands on it: active, on the screen, big enough, and
  // the topmost raycast target there is the object or inside it.
  bool CanPress(const eng::GameObject& object, std::string* why) {
    const auto fail = [why](std::string reason) {
      if (why) *why = std::move(reason);
      return false;
    };
    if (!object.ActiveInHierarchy()) return fail("hidden");
    const eng::Vector2 at = CentreOf(object);
    const eng::Vector2 size = SizeOf(object);
    const float w = float(engine_.GetBackend().ScreenWidth());
    const float h = float(engine_.GetBackend().ScreenHeight());
    if (at.x < 0 || at.y < 0 || at.x > w || at.y > h) return fail("off the screen");
    if (std::min(size.x, size.y) + 0.5f < minTarget_)
      return fail("too small for a finger (" + std::to_string(int(size.x)) + " x " +
                  std::to_string(int(size.y)) + " px)");
    return TopmostIsInside(at, object, why);
  }
  bool TopmostIsInside(eng::Vector2 at, const eng::GameObject& object, std::string* why) {
    eng::EventSystem* events = eng::EventSystem::Current();
    if (!events) {
      if (why) *why = "no event system";
      return false;
    }
    std::vector<eng::RaycastResult> hits;
    events->RaycastAll(at, hits);
    if (hits.empty() || !hits.front().gameObject) {
      if (why) *why = "nothing takes a touch at its centre";
      return false;
    }
    if (hits.front().gameObject->GetTransform().IsChildOf(object.GetTransform())) return true;
    if (why) *why = "covered by " + PathOf(*hits.front().gameObject);
    return false;
  }
  static std::string PathOf(const eng::GameObject& object) {
    std::string path = object.Name();
    for (const eng::Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
      path = t->Name() + "/" + path;
    return path;
  }

  float ScreenWidth() const { return float(engine_.GetBackend().ScreenWidth()); }
  float ScreenHeight() const { return float(engine_.GetBackend().ScreenHeight()); }
  // A world point on the screen through the main camera.
  static eng::Vector2 WorldToScreen(eng::Vector3 world) {
    eng::Camera* camera = eng::Camera::Main();
    if (!camera) return {-1, -1};
    const eng::Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  // ---- pressing
  void TapAt(eng::Vector2 at) {
    pointer_.down(at);
    Frames(1);
    pointer_.up(at);
    Frames(2);
  }
  // Taps the button once a finger can reach it; false (and a failure) when it cannot.
  bool Tap(eng::Button* button) {
    if (!button) return false;
    return Press(WaitForButton([button] { return std::vector<eng::Button*>{button}; },
                               button->GetGameObject().Name()));
  }
  bool Tap(std::string_view name, const eng::GameObject* scope = nullptr) {
    return Press(WaitForButton([&] { return ButtonsNamed(name, scope); }, name));
  }
  bool TapLabel(std::string_view text, const eng::GameObject* scope = nullptr) {
    return Press(WaitForButton([&] { return ButtonsLabelled(text, scope); }, text));
  }
  // A world point (through the main camera) with nothing of the UI above it.
  bool TapWorld(eng::Vector3 world) {
    eng::Camera* camera = eng::Camera::Main();
    if (!camera) {
      ADD_FAILURE() << "no main camera";
      return false;
    }
    const eng::Vector3 s = camera->WorldToScreenPoint(world);
    const eng::Vector2 at{s.x, s.y};
    if (at.x < 0 || at.y < 0 || at.x > float(engine_.GetBackend().ScreenWidth()) ||
        at.y > float(engine_.GetBackend().ScreenHeight())) {
      ADD_FAILURE() << "the world point (" << at.x << ", " << at.y << ") is off the screen";
      return false;
    }
    if (eng::EventSystem* events = eng::EventSystem::Current();
        events && events->IsPointerOverUI(at)) {
      std::vector<eng::RaycastResult> hits;
      events->RaycastAll(at, hits);
      ADD_FAILURE() << "the world point (" << at.x << ", " << at.y << ") is under "
                    << PathOf(*hits.front().gameObject);
      return false;
    }
    TapAt(at);
    return true;
  }
  // Press, a short move that starts the drag, the way to the target in steps, release.
  void Drag(eng::Vector2 from, eng::Vector2 to, int steps = 6) {
    pointer_.down(from);
    Frames(1);
    pointer_.move({from.x + 20, from.y});
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      const float k = float(i) / float(steps);
      pointer_.move({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
      Frames(1);
    }
    pointer_.up(to);
    Frames(2);
  }

 private:
  bool Press(eng::Button* button) {
    if (!button) return false;
    TapAt(CentreOf(button->GetGameObject()));
    return true;
  }
  std::vector<eng::Button*> Buttons(const eng::GameObject* scope) {
    std::vector<eng::Button*> found;
    for (eng::Button* button : engine_.GetScene().FindAll<eng::Button>()) {
      if (!button->GetGameObject().ActiveInHierarchy()) continue;
      if (scope && !button->GetTransform().IsChildOf(scope->GetTransform())) continue;
      found.push_back(button);
    }
    return found;
  }

  eng::Engine& engine_;
  Pointer pointer_;
  float minTarget_;
};
