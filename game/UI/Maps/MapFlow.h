#pragma once

#include <memory>
#include <string>

namespace game {

class MapActionRuleSO;
struct MapNodeEncounterRuntime;

// What the map's panels ask of the running map: its encounters and action rules, whether it is
// shown or resolving its result, and a block on node input while a panel covers it. The map flow
// implements it; the root hands it to each panel.
class MapFlow {
 public:
  virtual ~MapFlow() = default;

  virtual bool TryGetActionRule(const std::string& mapId,
                                std::shared_ptr<const MapActionRuleSO>& rule) const = 0;
  virtual bool TryGetEncounter(const std::string& encounterId,
                               std::shared_ptr<MapNodeEncounterRuntime>& encounter) const = 0;
  virtual bool IsResolvingMapResult() const = 0;
  virtual bool IsShown() const = 0;
  virtual void SetNodeInputBlocked(bool blocked) = 0;
};

}  // namespace game
