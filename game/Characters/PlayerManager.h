#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"

namespace game {

class PlayerManagerConfigSO;

// The player's roster (owned characters in a player-chosen order) and the active party of up to
// four, stored as character ids. Also recruits for gold and restores the roster from a save.
class PlayerManager : public eng::Component, public eng::Singleton<PlayerManager> {
 public:
  static constexpr int32_t MinActivePartySize = 1;
  static constexpr int32_t MaxActivePartySize = 4;

  // Authored settings.
  std::vector<std::shared_ptr<CharacterStatTemplateSO>> SourcePlayerSOList;
  std::vector<std::shared_ptr<CharacterRuntime>> playerCharacterList;
  int32_t activePartySize = 4;
  std::vector<std::string> activePartyCharacterIds;

  eng::Event<> OnOwnedCharactersChanged;

  // Handed over where the scene is composed: a base building's current level, or nothing when
  // there are no buildings. A recruit that needs a building is refused without it.
  std::function<std::optional<int32_t>(std::string_view buildingId)> buildingLevel;

  // Takes the template list, builds the initial roster from its templates and sets the party.
  void ApplyConfig(const PlayerManagerConfigSO& config);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- lookup
  std::shared_ptr<CharacterRuntime> GetRuntimeByCharacterId(std::string_view characterId) const;
  bool IsOwnedCharacter(std::string_view characterId) const;
  bool IsOwnedTemplate(
      const std::shared_ptr<const CharacterStatTemplateSO>& characterTemplate) const;
  bool TryGetTemplateByCharacterId(
      std::string_view characterId,
      std::shared_ptr<CharacterStatTemplateSO>& characterTemplate) const;

  // ---- recruitment
  bool HasReachedRecruitBuildingRequirement(
      const std::shared_ptr<const CharacterStatTemplateSO>& characterTemplate) const;
  bool CanRecruit(const std::shared_ptr<const CharacterStatTemplateSO>& characterTemplate,
                  std::string& reason) const;
  bool TryRecruit(const std::shared_ptr<const CharacterStatTemplateSO>& characterTemplate,
                  std::string& reason, std::shared_ptr<CharacterRuntime>& recruitedRuntime,
                  bool& autoAddedToActiveParty);
  std::shared_ptr<CharacterRuntime> CreateRuntimeFromTemplate(
      const std::shared_ptr<const CharacterStatTemplateSO>& characterTemplate) const;

  // ---- active party (none of these raises OnOwnedCharactersChanged)
  int32_t ActivePartySize() const;
  const std::vector<std::string>& ActivePartyCharacterIds() const {
    return activePartyCharacterIds;
  }
  void EnsureActivePartyInitialized();
  bool SetActivePartySize(int32_t size);
  bool IsInActiveParty(const std::shared_ptr<CharacterRuntime>& runtime);
  int32_t GetActivePartyIndex(const std::shared_ptr<CharacterRuntime>& runtime);
  bool TryAddToActiveParty(const std::shared_ptr<CharacterRuntime>& runtime);
  bool TryInsertToActiveParty(const std::shared_ptr<CharacterRuntime>& runtime, int32_t index);
  bool TryRemoveFromActiveParty(const std::shared_ptr<CharacterRuntime>& runtime);
  bool TryMoveActivePartyMember(int32_t fromIndex, int32_t toIndex);
  bool TrySwapActivePartyPositions(int32_t firstIndex, int32_t secondIndex);
  bool TrySwapActivePartyMember(const std::shared_ptr<CharacterRuntime>& activeRuntime,
                                const std::shared_ptr<CharacterRuntime>& reserveRuntime);
  std::vector<std::shared_ptr<CharacterRuntime>> GetActivePartyCharacters(int32_t maxCount);
  std::vector<std::shared_ptr<CharacterRuntime>> GetReserveCharacters();

  // ---- roster order (raise OnOwnedCharactersChanged when they change something)
  bool TrySwapOwnedCharacterPositions(const std::shared_ptr<CharacterRuntime>& firstRuntime,
                                      const std::shared_ptr<CharacterRuntime>& secondRuntime);
  bool TryMoveOwnedCharacterToEnd(const std::shared_ptr<CharacterRuntime>& runtime);

  // ---- save
  void LoadOwnedCharactersFromSave(std::vector<std::shared_ptr<CharacterRuntime>> runtimes,
                                   int32_t targetActivePartySize,
                                   const std::vector<std::string>& targetActivePartyCharacterIds);

 private:
  int32_t IndexInRoster(const std::shared_ptr<CharacterRuntime>& runtime) const;
  int32_t PartyIndexOf(std::string_view characterId) const;
  bool CanJoinParty(const std::shared_ptr<CharacterRuntime>& runtime) const;
};

}  // namespace game
