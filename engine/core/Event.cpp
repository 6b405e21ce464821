/*
 * Holds the token counter that all Event types share, starting at 1 because 0 means none, and
 * their failure logging.
 */
#include "engine/core/Event.h"

#include <atomic>

namespace eng::detail {

uint64_t NextEventTokenValue() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void LogEventHandlerFailure(const char* what) {
  Log::Error(std::string("Event handler threw: ") + what);
}

}  // namespace eng::detail
