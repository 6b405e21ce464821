/*
 * Keeps two linked lists: the owned characters as shared runtimes, and the active party as ids
 * that are looked up among them. EnsureActivePartyInitialized ties the two together by dropping
 * blank, unknown and repeated ids, seeding an empty party and trimming to the size limit. Party
 * operations call it before they use an index, so an index is valid only against the normalised
 * list. Recruiting checks, pays, creates the runtime and then adds it, giving the gold back if
 * creation fails. Changes to roster order, a recruit and a loaded save raise
 * OnOwnedCharactersChanged.
 */
#include "game/Characters/PlayerManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/Characters/PlayerManagerConfigSO.h"
#include "game/SysResources/ResourceService.h"

namespace game {

namespace {
// Out-of-range sizes are pulled to the nearest limit: 0 becomes 1 and 9 becomes 4.
int32_t ClampPartySize(int32_t size) {
  return std::clamp(size, PlayerManager::MinActivePartySize, PlayerManager::MaxActivePartySize);
}
}  // namespace

// The roster is rebuilt before the party ids are copied, because normalising drops an id whose
// character is not owned yet.
void PlayerManager::ApplyConfig(const PlayerManagerConfigSO& config) {
  SourcePlayerSOList.clear();
  for (const auto& ref : config.SourcePlayerSOList) SourcePlayerSOList.push_back(ref.get());
  playerCharacterList.clear();
  for (const auto& ref : config.initialCharacters) {
    const auto characterTemplate = ref.get();
    // The ownership test runs against the list being built, so a template listed twice, or two
    // templates sharing an id, give one character.
    if (!characterTemplate || IsOwnedTemplate(characterTemplate)) continue;
    if (auto runtime = CreateRuntimeFromTemplate(characterTemplate))
      playerCharacterList.push_back(std::move(runtime));
  }
  activePartySize = config.activePartySize;
  activePartyCharacterIds = config.activePartyCharacterIds;
  EnsureActivePartyInitialized();
}

void PlayerManager::Awake() {
  // When the claim fails, this component stops here and leaves its party as it is.
  if (!ClaimOrDestroySelf(false)) return;
  EnsureActivePartyInitialized();
}

// Normalises again to take in roster or party edits made since Awake.
void PlayerManager::Start() { EnsureActivePartyInitialized(); }

void PlayerManager::OnDestroy() { ReleaseIfInstance(); }

// ---------------------------------------------------------------- lookup

std::shared_ptr<CharacterRuntime> PlayerManager::GetRuntimeByCharacterId(
    std::string_view characterId) const {
  // A blank id matches nobody, even if a roster entry has a blank id itself.
  if (eng::Text::IsBlank(characterId)) return nullptr;
  for (const auto& runtime : playerCharacterList) {
    if (runtime && runtime->CharacterId() == characterId) return runtime;
  }
  return nullptr;
}

bool PlayerManager::IsOwnedCharacter(std::string_view characterId) const {
  return GetRuntimeByCharacterId(characterId) != nullptr;
}

// Ownership is decided by CharacterID and not by template pointer, so a different template object
// with the same id counts as owned.
bool PlayerManager::IsOwnedTemplate(
    const std::shared_ptr<const CharacterStatTemplateSO>& characterTemplate) const {
  if (!characterTemplate) return false;
  for (const auto& runtime : playerCharacterList) {
    if (runtime && runtime->CharacterId() == characterTemplate->CharacterID) return true;
  }
  return false;
}

bool PlayerManager::TryGetTemplateByCharacterId(
    std::string_view characterId,
    std::shared_ptr<CharacterStatTemplateSO>& characterTemplate) const {
  // The output is cleared first, so a failed lookup never leaves the caller with an earlier
  // template.
  characterTemplate = nullptr;
  if (eng::Text::IsBlank(characterId)) return false;
  for (const auto& candidate : SourcePlayerSOList) {
    if (candidate && !eng::Text::IsBlank(candidate->CharacterID) &&
        candidate->CharacterID == characterId) {
      characterTemplate = candidate;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- recruitment

bool PlayerManager::HasReachedRecruitBuildingRequirement(
    const std::shared_ptr<const CharacterStatTemplateSO>& characterTemplate) const {
  if (!characterTemplate) return false;
  // A blank building id means no requirement, and this passes even when buildingLevel is not set.
  if (eng::Text::IsBlank(characterTemplate->RecruitRequiredBuildingId)) return true;
  if (!buildingLevel) return false;
  const std::optional<int32_t> level = buildingLevel(characterTemplate->RecruitRequiredBuildingId);
  // An absent level refuses, and the comparison is inclusive: a requirement of 3 fails at level 2
  // and passes at 3.
  return level && *level >= characterTemplate->RecruitRequiredBuildingLevel;
}

// The first failing check supplies the reason, so the order decides what is reported when several
// fail: an owned character the player also cannot afford is reported as owned. On success the
// reason stays empty. Nothing is spent here.
bool PlayerManager::CanRecruit(const std::shared_ptr<const CharacterStatTemplateSO>& t,
                               std::string& reason) const {
  reason.clear();
  if (!t) {
    reason = "角色模板为空。";
    return false;
  }
  if (!t->IsRecruitable) {
    reason = "该角色当前不可招募。";
    return false;
  }
  if (IsOwnedTemplate(t)) {
    reason = "该角色已被招募。";
    return false;
  }
  if (!HasReachedRecruitBuildingRequirement(t)) {
    reason = t->RecruitRequiredBuildingId + "等级不足。";
    return false;
  }
  ResourceService* wallet = ResourceService::Instance();
  if (!wallet) {
    reason = "ResourceService 不存在。";
    return false;
  }
  if (!wallet->CanAfford(ResourceType::Gold, t->RecruitCostGold)) {
    reason = "金币不足。";
    return false;
  }
  return true;
}

// All three outputs are reset before the first check, so a refusal cannot hand back values from an
// earlier attempt. The roster is touched only once the gold is spent and the runtime exists.
bool PlayerManager::TryRecruit(const std::shared_ptr<const CharacterStatTemplateSO>& t,
                               std::string& reason,
                               std::shared_ptr<CharacterRuntime>& recruitedRuntime,
                               bool& autoAddedToActiveParty) {
  reason.clear();
  recruitedRuntime = nullptr;
  autoAddedToActiveParty = false;
  if (!CanRecruit(t, reason)) return false;

  ResourceService* wallet = ResourceService::Instance();
  if (!wallet) {
    reason = "ResourceService 不存在。";
    return false;
  }
  // Payment can still fail after CanRecruit has passed, so its own result is checked before
  // anything is created.
  if (!wallet->TrySpend(ResourceType::Gold, t->RecruitCostGold, "Recruit:" + t->CharacterID)) {
    reason = "扣除金币失败。";
    return false;
  }

  std::shared_ptr<CharacterRuntime> runtime;
  // A standard exception is turned into a null runtime here, so it takes the same refund path as a
  // creation that returned null; left to escape, it would skip the refund.
  try {
    runtime = CreateRuntimeFromTemplate(t);
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("[PlayerManager] Creating a recruit failed: ") + e.what());
  }
  if (!runtime) {
    if (ResourceService* refund = ResourceService::Instance())
      refund->Add(ResourceType::Gold, t->RecruitCostGold, "RecruitRollback:" + t->CharacterID);
    reason = "创建角色失败。";
    return false;
  }

  // The recruit has to be in the roster before it can join the party, since normalising removes
  // ids it cannot find there.
  playerCharacterList.push_back(runtime);
  EnsureActivePartyInitialized();
  if (static_cast<int32_t>(activePartyCharacterIds.size()) < ActivePartySize())
    autoAddedToActiveParty = TryAddToActiveParty(runtime);
  recruitedRuntime = runtime;
  // Raised after the party update, so listeners see the recruit in both lists.
  OnOwnedCharactersChanged.Raise();
  return true;
}

std::shared_ptr<CharacterRuntime> PlayerManager::CreateRuntimeFromTemplate(
    const std::shared_ptr<const CharacterStatTemplateSO>& t) const {
  if (!t) return nullptr;
  // A template with no display name falls back to its id. The runtime is only returned; adding it
  // to the roster is left to the caller.
  const std::string name = eng::Text::IsBlank(t->CharacterName) ? t->CharacterID : t->CharacterName;
  return std::make_shared<CharacterRuntime>(t, name, 1, 0, 100, t->TeamSkills, 0);
}

// ---------------------------------------------------------------- active party

int32_t PlayerManager::ActivePartySize() const { return ClampPartySize(activePartySize); }

// Repairs the party in a fixed order: clamp the size, filter the ids, seed if needed, then trim.
// Members that survive keep their relative order.
void PlayerManager::EnsureActivePartyInitialized() {
  activePartySize = ClampPartySize(activePartySize);
  // Taken before filtering, so only a list that was empty on entry is seeded. A list whose ids are
  // all unknown ends this call empty, and the next call seeds it.
  const bool wasEmpty = activePartyCharacterIds.empty();

  std::vector<std::string> normalized;
  for (const auto& id : activePartyCharacterIds) {
    if (eng::Text::IsBlank(id)) continue;
    const auto runtime = GetRuntimeByCharacterId(id);
    if (!runtime) continue;
    // The first occurrence of an id wins: A, B, A becomes A, B.
    if (std::find(normalized.begin(), normalized.end(), runtime->CharacterId()) == normalized.end())
      normalized.push_back(runtime->CharacterId());
  }
  activePartyCharacterIds = std::move(normalized);

  if (wasEmpty && activePartyCharacterIds.empty()) {
    // Seeding looks at the first activePartySize roster entries only; a null or blank entry among
    // them is skipped without a later one taking its place.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(activePartySize),
                                                    playerCharacterList.size());
    for (std::size_t i = 0; i < count; ++i) {
      const auto& runtime = playerCharacterList[i];
      if (!runtime || eng::Text::IsBlank(runtime->CharacterId())) continue;
      if (PartyIndexOf(runtime->CharacterId()) < 0)
        activePartyCharacterIds.push_back(runtime->CharacterId());
    }
  }

  // Trimming cuts from the end, so reducing the size from 4 to 2 keeps the first two members.
  if (activePartyCharacterIds.size() > static_cast<std::size_t>(activePartySize))
    activePartyCharacterIds.resize(static_cast<std::size_t>(activePartySize));
}

// Returns false when the clamped size equals the current one, so asking for 9 at size 4 changes
// nothing. A larger size opens places without filling them, because seeding needs an empty party.
bool PlayerManager::SetActivePartySize(int32_t size) {
  const int32_t clamped = ClampPartySize(size);
  if (clamped == activePartySize) return false;
  activePartySize = clamped;
  EnsureActivePartyInitialized();
  return true;
}

int32_t PlayerManager::PartyIndexOf(std::string_view characterId) const {
  for (std::size_t i = 0; i < activePartyCharacterIds.size(); ++i) {
    if (activePartyCharacterIds[i] == characterId) return static_cast<int32_t>(i);
  }
  return -1;
}

bool PlayerManager::IsInActiveParty(const std::shared_ptr<CharacterRuntime>& runtime) {
  return GetActivePartyIndex(runtime) >= 0;
}

// Not const, because the party is normalised before the search; the index returned refers to that
// cleaned list.
int32_t PlayerManager::GetActivePartyIndex(const std::shared_ptr<CharacterRuntime>& runtime) {
  EnsureActivePartyInitialized();
  if (!runtime || eng::Text::IsBlank(runtime->CharacterId())) return -1;
  return PartyIndexOf(runtime->CharacterId());
}

bool PlayerManager::CanJoinParty(const std::shared_ptr<CharacterRuntime>& runtime) const {
  return runtime && !eng::Text::IsBlank(runtime->CharacterId()) &&
         PartyIndexOf(runtime->CharacterId()) < 0 &&
         static_cast<int32_t>(activePartyCharacterIds.size()) < ActivePartySize();
}

bool PlayerManager::TryAddToActiveParty(const std::shared_ptr<CharacterRuntime>& runtime) {
  EnsureActivePartyInitialized();
  if (!CanJoinParty(runtime)) return false;
  activePartyCharacterIds.push_back(runtime->CharacterId());
  return true;
}

bool PlayerManager::TryInsertToActiveParty(const std::shared_ptr<CharacterRuntime>& runtime,
                                           int32_t index) {
  EnsureActivePartyInitialized();
  if (!CanJoinParty(runtime)) return false;
  // An index outside the list is clamped instead of refused: -1 inserts at the front, and anything
  // beyond the size appends.
  const int32_t at = std::clamp(index, 0, static_cast<int32_t>(activePartyCharacterIds.size()));
  activePartyCharacterIds.insert(activePartyCharacterIds.begin() + at, runtime->CharacterId());
  return true;
}

bool PlayerManager::TryRemoveFromActiveParty(const std::shared_ptr<CharacterRuntime>& runtime) {
  EnsureActivePartyInitialized();
  if (!runtime || eng::Text::IsBlank(runtime->CharacterId())) return false;
  const int32_t index = PartyIndexOf(runtime->CharacterId());
  // The last member cannot leave; an emptied list would be seeded from the roster by the next
  // normalisation.
  if (index < 0 || activePartyCharacterIds.size() <= 1) return false;
  activePartyCharacterIds.erase(activePartyCharacterIds.begin() + index);
  return true;
}

bool PlayerManager::TryMoveActivePartyMember(int32_t fromIndex, int32_t toIndex) {
  EnsureActivePartyInitialized();
  const auto count = static_cast<int32_t>(activePartyCharacterIds.size());
  if (fromIndex < 0 || fromIndex >= count || toIndex < 0 || toIndex >= count ||
      fromIndex == toIndex)
    return false;
  // The id is copied out before the erase destroys it. toIndex is the final position: moving 0 to
  // 2 in A, B, C, D leaves B, C, D after the erase and B, C, A, D after the insert. The highest
  // index allowed then equals the shortened list's size, which is a valid insert position.
  std::string id = activePartyCharacterIds[fromIndex];
  activePartyCharacterIds.erase(activePartyCharacterIds.begin() + fromIndex);
  activePartyCharacterIds.insert(activePartyCharacterIds.begin() + toIndex, std::move(id));
  return true;
}

bool PlayerManager::TrySwapActivePartyPositions(int32_t firstIndex, int32_t secondIndex) {
  EnsureActivePartyInitialized();
  const auto count = static_cast<int32_t>(activePartyCharacterIds.size());
  if (firstIndex < 0 || firstIndex >= count || secondIndex < 0 || secondIndex >= count ||
      firstIndex == secondIndex)
    return false;
  std::swap(activePartyCharacterIds[firstIndex], activePartyCharacterIds[secondIndex]);
  return true;
}

// Trades the two characters in both lists: the reserve character takes the party slot, and they
// also exchange roster positions. All checks come before the first write, so a refusal changes
// nothing in either list beyond the normalisation.
bool PlayerManager::TrySwapActivePartyMember(
    const std::shared_ptr<CharacterRuntime>& activeRuntime,
    const std::shared_ptr<CharacterRuntime>& reserveRuntime) {
  EnsureActivePartyInitialized();
  if (!activeRuntime || !reserveRuntime) return false;
  const int32_t slot = PartyIndexOf(activeRuntime->CharacterId());
  if (slot < 0 || eng::Text::IsBlank(activeRuntime->CharacterId())) return false;
  if (eng::Text::IsBlank(reserveRuntime->CharacterId()) ||
      PartyIndexOf(reserveRuntime->CharacterId()) >= 0)
    return false;
  // The reserve must be an owned character: writing an unowned id into the slot would be dropped
  // by the next normalisation and could leave the party empty.
  if (!TrySwapOwnedCharacterPositions(activeRuntime, reserveRuntime)) return false;
  activePartyCharacterIds[static_cast<std::size_t>(slot)] = reserveRuntime->CharacterId();
  return true;
}

std::vector<std::shared_ptr<CharacterRuntime>> PlayerManager::GetActivePartyCharacters(
    int32_t maxCount) {
  EnsureActivePartyInitialized();
  std::vector<std::shared_ptr<CharacterRuntime>> result;
  // A negative maxCount is raised to 0 before the cast to an unsigned type, where it would
  // otherwise become huge and return the whole party.
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(maxCount, 0)),
                                                  activePartyCharacterIds.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (auto runtime = GetRuntimeByCharacterId(activePartyCharacterIds[i]))
      result.push_back(std::move(runtime));
  }
  return result;
}

// The reserve is not stored: it is whatever the roster holds outside the party, in roster order.
std::vector<std::shared_ptr<CharacterRuntime>> PlayerManager::GetReserveCharacters() {
  EnsureActivePartyInitialized();
  std::vector<std::shared_ptr<CharacterRuntime>> result;
  for (const auto& runtime : playerCharacterList) {
    if (runtime && PartyIndexOf(runtime->CharacterId()) < 0) result.push_back(runtime);
  }
  return result;
}

// ---------------------------------------------------------------- roster order

int32_t PlayerManager::IndexInRoster(const std::shared_ptr<CharacterRuntime>& runtime) const {
  if (!runtime) return -1;
  for (std::size_t i = 0; i < playerCharacterList.size(); ++i) {
    if (playerCharacterList[i] == runtime) return static_cast<int32_t>(i);
  }
  return -1;
}

bool PlayerManager::TrySwapOwnedCharacterPositions(
    const std::shared_ptr<CharacterRuntime>& firstRuntime,
    const std::shared_ptr<CharacterRuntime>& secondRuntime) {
  const int32_t first = IndexInRoster(firstRuntime);
  const int32_t second = IndexInRoster(secondRuntime);
  // Equal positions are refused, so swapping a character with itself raises no event.
  if (first < 0 || second < 0 || first == second) return false;
  std::swap(playerCharacterList[static_cast<std::size_t>(first)],
            playerCharacterList[static_cast<std::size_t>(second)]);
  OnOwnedCharactersChanged.Raise();
  return true;
}

bool PlayerManager::TryMoveOwnedCharacterToEnd(const std::shared_ptr<CharacterRuntime>& runtime) {
  const int32_t index = IndexInRoster(runtime);
  // A character already at the end returns false and raises no event, as does one outside the
  // roster.
  if (index < 0 || index == static_cast<int32_t>(playerCharacterList.size()) - 1) return false;
  playerCharacterList.erase(playerCharacterList.begin() + index);
  playerCharacterList.push_back(runtime);
  OnOwnedCharactersChanged.Raise();
  return true;
}

// ---------------------------------------------------------------- save

void PlayerManager::LoadOwnedCharactersFromSave(
    std::vector<std::shared_ptr<CharacterRuntime>> runtimes, int32_t targetActivePartySize,
    const std::vector<std::string>& targetActivePartyCharacterIds) {
  // Replaces the whole roster before reading the party ids, since each id is checked against the
  // restored characters.
  playerCharacterList.clear();
  for (auto& runtime : runtimes) {
    if (!runtime) continue;
    // One character per id: a second record with the same id is a corrupt save.
    if (GetRuntimeByCharacterId(runtime->CharacterId())) {
      eng::Log::Warning("[PlayerManager] Duplicate character in save skipped: " +
                        runtime->CharacterId());
      continue;
    }
    playerCharacterList.push_back(std::move(runtime));
  }
  activePartySize = ClampPartySize(targetActivePartySize);
  activePartyCharacterIds.clear();
  for (const auto& id : targetActivePartyCharacterIds) {
    // Unlike ApplyConfig, this filters the ids before normalising. If none is usable, the list is
    // already empty on entry, and the party is seeded from the roster in the same call.
    if (eng::Text::IsBlank(id) || PartyIndexOf(id) >= 0 || !GetRuntimeByCharacterId(id)) continue;
    activePartyCharacterIds.push_back(id);
  }
  EnsureActivePartyInitialized();
  // Raised once, after roster and party are both in their final state.
  OnOwnedCharactersChanged.Raise();
}

}  // namespace game
