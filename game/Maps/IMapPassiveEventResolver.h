#pragma once

#include <string>

namespace game {

// Asked on every arrival whether a passive event happens at the node; nothing implements it
// yet, so arrivals raise no passive events.
class IMapPassiveEventResolver {
 public:
  virtual ~IMapPassiveEventResolver() = default;
  virtual bool TryResolvePassiveEvent(const std::string& mapId, const std::string& nodeId) = 0;
};

}  // namespace game
