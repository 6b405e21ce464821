#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace game {

// The warnings of one load. A damaged or forged save can hold hundreds of thousands of bad
// records; the log names the first few of each kind and then says how many more there were, in
// one line per kind. Main thread only; the summary is written by Flush or at destruction.
class LoadWarnings {
 public:
  static constexpr int64_t kNamedPerKind = 8;

  LoadWarnings() = default;
  LoadWarnings(const LoadWarnings&) = delete;
  LoadWarnings& operator=(const LoadWarnings&) = delete;
  ~LoadWarnings() { Flush(); }

  // Logs `text` while fewer than kNamedPerKind lines of `kind` were logged; counts it otherwise.
  void Warn(std::string_view kind, std::string_view text) {
    Add(eng::LogLevel::Warning, kind, text);
  }
  void Error(std::string_view kind, std::string_view text) {
    Add(eng::LogLevel::Error, kind, text);
  }

  // One line "<kind>: N more" for each kind that went past its named lines; then starts over.
  void Flush();

 private:
  struct Kind {
    std::string name;
    eng::LogLevel level = eng::LogLevel::Warning;
    int64_t count = 0;
  };

  void Add(eng::LogLevel level, std::string_view kind, std::string_view text);

  std::vector<Kind> kinds_;
};

}  // namespace game
