#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "game/Maps/MapNodeData.h"
#include "game/Maps/MapNodeType.h"
#include "game/Maps/MapNodeVisualState.h"

namespace game {

// What the map controller needs of a node's view: placed and typed once per build, then told
// the node's state and whether the fog has revealed it (which also decides whether it takes
// taps). The view calls the click handler with its node id on a tap.
class MapNodeViewBase : public eng::Component {
 public:
  using ClickHandler = std::function<void(const std::string& nodeId)>;

  virtual void Setup(const MapNodeData& node, MapNodeType runtimeNodeType,
                     ClickHandler onClick) = 0;
  virtual void SetVisualState(MapNodeVisualState state, bool isExplored, float transitionDuration,
                              bool instant) = 0;
  virtual const std::string& NodeId() const = 0;
  virtual MapNodeType NodeType() const = 0;
  // Whether the node takes taps after the last state change.
  virtual bool TakesTaps() const = 0;
};

}  // namespace game
