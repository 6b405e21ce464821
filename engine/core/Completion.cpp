/*
 * Runs a completion callback and logs whatever it throws, so that the exception does not reach the
 * caller.
 */
#include "engine/core/Completion.h"

namespace eng::detail {

void RunCompletionContinuation(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    Log::Error(std::string("Completion continuation threw: ") + e.what());
  } catch (...) {
    Log::Error("Completion continuation threw an unknown exception");
  }
}

}  // namespace eng::detail
