#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/Common/CharacterClass.h"
#include "game/UI/Maps/MapEnemyPreviewContext.h"
#include "game/UI/SlideAnimatedPanel.h"

namespace eng {
class Button;
class Sprite;
class TextLabel;
class Transform;
}  // namespace eng

namespace game {

class EnemyDatabase;
class MapFlow;
class MapEnemyCardItem;

// The enemies of one encounter as cards, with a fight button, an optional flee button and an
// optional close button. Opened with a MapEnemyPreviewContext (or a bare encounter id: inert
// buttons); blocks the map's node input while open and unblocks it when closed (the map keeps
// refusing while it resolves a result). The panel never closes itself on a choice: whoever
// receives the choice does. After one choice further clicks are ignored until the next
// opening, and no choice is sent once the map resolves its result. A preview that cannot offer
// a fight (no cards) always shows its close button, so an ambush with an unfightable squad
// never locks the map.
class MapEnemyPreviewPanel : public SlideAnimatedPanel {
 public:
  using SlideAnimatedPanel::SlideAnimatedPanel;
  using CardFactory = std::function<MapEnemyCardItem*(eng::Transform& parent)>;

  eng::Ref<eng::Transform> cardRoot;
  CardFactory cardPrefab;
  eng::Ref<eng::Button> challengeButton;
  eng::Ref<eng::Button> escapeButton;
  eng::Ref<eng::Button> closeButton;
  eng::Ref<eng::TextLabel> challengeButtonText;
  eng::Ref<eng::TextLabel> escapeButtonText;
  eng::Ref<game::MapFlow> mapController;
  eng::Ref<EnemyDatabase> enemyDatabase;
  std::shared_ptr<eng::Sprite> defaultPortrait;
  std::string defaultEnemyName = "Unknown Enemy";
  std::string defaultClassName = "Unknown Class";

  void Awake() override;
  void OnDestroy() override;

  void OnClickChallenge();
  void OnClickEscape();
  static std::string GetClassDisplayName(CharacterClass classId);

  const std::string& CurrentEncounterId() const { return currentEncounterId_; }
  const std::vector<eng::Ref<MapEnemyCardItem>>& RuntimeCards() const { return runtimeCards_; }

 protected:
  void OnOpen(const PanelContext& context) override;
  void OnClose() override;

 private:
  void BindButtons();
  void RebuildCards();
  void DestroyCards();
  void RefreshButtons();
  bool CanChoose() const;
  void SetButtonLabel(eng::Button* button, eng::TextLabel* explicitLabel, const std::string& text);

  std::vector<eng::Ref<MapEnemyCardItem>> runtimeCards_;
  std::string currentEncounterId_;
  MapEnemyPreviewContext::Callback challengeHandler_;
  MapEnemyPreviewContext::Callback escapeHandler_;
  bool showEscapeButton_ = false;
  bool showCloseButton_ = true;
  std::string challengeLabel_ = "战斗";
  std::string escapeLabel_ = "逃跑";
  bool choiceMade_ = false;
};

}  // namespace game
