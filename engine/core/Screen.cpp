/*
 * Asks the current engine's backend for the screen size on each call, caching nothing, and answers
 * 0 without an engine.
 */
#include "engine/core/Screen.h"

#include "engine/core/Engine.h"

namespace eng {

int Screen::Width() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->GetBackend().ScreenWidth() : 0;
}

int Screen::Height() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->GetBackend().ScreenHeight() : 0;
}

}  // namespace eng
