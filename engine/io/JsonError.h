#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace eng {

// A JSON value of the wrong type or out of range. Key() is the path of the offending value
// ("stats.hp", "drops[3].id"); what() is "<path>: <reason>".
class JsonError : public std::runtime_error {
 public:
  JsonError(std::string key, std::string reason);

  const std::string& Key() const { return key_; }
  const std::string& Reason() const { return reason_; }

  // The same error seen from one level up: "[2]" or "name" is put in front of the path.
  JsonError WithParent(std::string_view parent) const;

 private:
  std::string key_;
  std::string reason_;
};

}  // namespace eng
