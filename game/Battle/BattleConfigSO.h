#pragma once

#include "engine/io/Asset.h"
#include "game/Battle/BattleSettings.h"

namespace game {

// The authored settings of the scene's battle service.
class BattleConfigSO : public eng::Asset {
 public:
  BattleSettings settings;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
