/*
 * Limits repeated load messages: Add writes the first few of each kind at once and counts the
 * rest, and Flush reports the remainder and starts over.
 */
#include "game/Common/LoadWarnings.h"

#include <algorithm>

namespace game {

void LoadWarnings::Add(eng::LogLevel level, std::string_view kind, std::string_view text) {
  // The same kind at another level is counted separately.
  auto it = std::find_if(kinds_.begin(), kinds_.end(),
                         [&](const Kind& k) { return k.name == kind && k.level == level; });
  if (it == kinds_.end()) it = kinds_.insert(kinds_.end(), Kind{std::string(kind), level, 0});
  if (++it->count <= kNamedPerKind) eng::Log::Write(level, text);
}

void LoadWarnings::Flush() {
  for (const Kind& k : kinds_) {
    if (k.count > kNamedPerKind) {
      // With a limit of 5, eight messages would end in "3 more".
      eng::Log::Write(k.level, k.name + ": " + std::to_string(k.count - kNamedPerKind) + " more");
    }
  }
  kinds_.clear();
}

}  // namespace game
