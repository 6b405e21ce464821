#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameRoot.h"
#include "tests/support/EngineFixture.h"

namespace game {

// The game's root on all of data/ for the base screens: no battle or enemy catalog, and audio
// (the fake device) only when asked for.
class BaseRootFixture : public EngineFixture {
 protected:
  // Loads data/ and builds the root, then runs one frame; fails the test when data/ does not load.
  void BuildRoot(bool audio = false) {
    RegisterGameAssetTypes(assets);
    std::string error;
    ASSERT_TRUE(assets.LoadFolder(eng::Paths::DataPath(), &error)) << error;
    GameRootOptions options;
    options.assets = &assets;
    options.audio = audio;
    options.battle = false;
    options.enemies = false;
    root = GameRoot::Build(GetScene(), options);
    Step();
  }

  eng::AssetDatabase assets;
  GameRoot root;
};

}  // namespace game
