#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"

namespace game {

class MapFlow;

// What the enemy preview is opened with: the map and encounter to show, the fight and flee
// callbacks (each taking the encounter id; flee may be empty), which buttons show and their
// labels.
struct MapEnemyPreviewContext {
  using Callback = std::function<void(const std::string& encounterId)>;

  MapEnemyPreviewContext() = default;
  MapEnemyPreviewContext(eng::Ref<game::MapFlow> mapController, std::string encounterId,
                         Callback onChallengeRequested, Callback onEscapeRequested,
                         bool showEscapeButton, std::string challengeButtonText,
                         std::string escapeButtonText, bool showCloseButton)
      : MapController(mapController),
        EncounterId(std::move(encounterId)),
        OnChallengeRequested(std::move(onChallengeRequested)),
        OnEscapeRequested(std::move(onEscapeRequested)),
        ShowEscapeButton(showEscapeButton),
        ChallengeButtonText(std::move(challengeButtonText)),
        EscapeButtonText(std::move(escapeButtonText)),
        ShowCloseButton(showCloseButton) {}

  eng::Ref<game::MapFlow> MapController;
  std::string EncounterId;
  Callback OnChallengeRequested;
  Callback OnEscapeRequested;
  bool ShowEscapeButton = false;
  std::string ChallengeButtonText = "战斗";
  std::string EscapeButtonText = "逃跑";
  bool ShowCloseButton = true;
};

}  // namespace game
