/*
 * Moves the game's state between the live managers and one save file per account. Saving resolves
 * the managers, captures them into a GameSaveData and writes it. Loading reads the file, lets
 * Prepare check and build everything apart from the live managers, then lets Commit install it in
 * a fixed order. A file that cannot be loaded is moved aside; while that move fails,
 * stuckUnreadable_ holds its path and SaveForAccount will not write there. The current account,
 * set before SaveCurrent or LoadCurrent, decides which file they use.
 */
#include "game/Session/SaveManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <limits>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Text.h"
#include "engine/io/File.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/Buildings/BuildingDefinitionSO.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/CharacterStats.h"
#include "game/Characters/PlayerManager.h"
#include "game/Common/LoadWarnings.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentData.h"
#include "game/Equips/UpgradeStoneData.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Inventory/InventorySaveMapper.h"
#include "game/SaveSystem/SaveFileIO.h"
#include "game/SaveSystem/SaveIdentityHelper.h"
#include "game/SysResources/ResourceService.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Plain pointers taken from the component references for the length of one save or load. They own
// nothing and are resolved anew for each call, so they must not be stored.
struct SaveManager::Services {
  ResourceService* resources = nullptr;
  PlayerManager* roster = nullptr;
  InventoryManager* inventory = nullptr;
  BuildingManager* buildings = nullptr;
  CollectionBuffService* collection = nullptr;  // optional
};

// Everything a load installs, built before any owner is touched.
struct SaveManager::PreparedLoad {
  // Comes from the game's definitions and not from the file. Commit moves it into the manager's
  // own traitLookup_.
  std::unordered_map<std::string, std::shared_ptr<CharacterTraitDefinitionSO>> traitLookup;
  int32_t bestExtractedBagValue = 0;
  int32_t blackMarketEntries = 0;
  bool blackMarketUnviewed = false;
  std::vector<std::pair<ResourceType, int64_t>> resources;
  std::vector<BuildingRuntimeData> buildings;
  // New objects that belong to this struct alone until Commit moves them to the roster; a load
  // that fails earlier simply drops them.
  std::vector<std::shared_ptr<CharacterRuntime>> characters;
  int32_t activePartySize = 4;
  std::vector<std::string> activePartyIds;
  std::vector<CollectedMaterialSaveData> collected;
  InventorySaveMapper::PreparedInventory inventory;
};

namespace {

// These counts bound the integers read from a file before they are cast to enums. The resource
// count also drives the capture loop and the reset in Commit, so a resource type numbered 4 or
// higher is neither saved nor reset until the count is raised.
constexpr int kResourceTypeCount = 4;
constexpr int kTeamSkillTypeCount = 5;
constexpr int kRecoveryStateCount = 2;

// JSON has no NaN or infinity: a value like that would make the file unreadable.
float Finite(float value, const char* what) {
  if (std::isfinite(value)) return value;
  eng::Log::Warning(std::string("[SaveManager] Non-finite ") + what + " saved as 0");
  return 0.0f;
}

// Writes UTC with seven decimals, each unit being 100 nanoseconds. A time 5 milliseconds past the
// second has 50000 such units and ends in ".0050000Z"; the zero padding is what keeps the
// fraction's value right.
std::string UtcRoundTrip(std::chrono::system_clock::time_point now) {
  const auto seconds = std::chrono::time_point_cast<std::chrono::seconds>(now);
  const auto ticks =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now - seconds).count() / 100;
  const std::time_t t = std::chrono::system_clock::to_time_t(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%07lldZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<long long>(ticks));
  return text;
}

void RegisterTraits(
    std::unordered_map<std::string, std::shared_ptr<CharacterTraitDefinitionSO>>& lookup,
    const std::shared_ptr<CharacterTraitDefinitionSO>& trait) {
  // The first trait registered for an id stays, because emplace does not replace an existing key.
  // The order in which BuildTraitLookup visits its sources therefore decides between duplicates.
  if (trait && !eng::Text::IsBlank(trait->traitId)) lookup.emplace(trait->traitId, trait);
}

}  // namespace

// Start reads claimed_, so an instance that did not get the claim never starts an automatic load.
void SaveManager::Awake() { claimed_ = ClaimOrDestroySelf(true); }

void SaveManager::OnDestroy() {
  claimed_ = false;
  ReleaseIfInstance();
}

void SaveManager::Start() {
  if (!autoLoadOnStart || !claimed_) return;
  // The load waits one frame after Start. The manager is passed as a parameter and not captured: a
  // parameter is copied into the coroutine's frame, while the captures would die with this
  // temporary lambda before the routine resumes.
  StartRoutine([](SaveManager* self) -> eng::Routine {
    co_await eng::NextFrame{};
    self->LoadCurrent();
  }(this));
}

bool SaveManager::TrySetBestExtractedBagValue(int64_t value) {
  // Clamped while still 64 bits wide, so nothing wraps in the cast: 3000000000 is kept as
  // 2147483647, and a negative value becomes 0.
  const int32_t clamped =
      static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
  // An equal value is no new record. This method can only raise the figure; a load assigns the
  // field directly and may lower it.
  if (clamped <= BestExtractedBagValue()) return false;
  bestExtractedBagValue_ = clamped;
  return true;
}

void SaveManager::SetCurrentAccount(std::string_view provider, std::string_view userId) {
  // Both parts are stored trimmed, so SaveCurrent and LoadCurrent derive the path and the account
  // binding from the same text even if the caller's strings carry spaces at their ends.
  currentProvider_ = SaveIdentityHelper::TrimText(provider);
  currentUserId_ = SaveIdentityHelper::TrimText(userId);
}

void SaveManager::ClearCurrentAccount() {
  currentProvider_.clear();
  currentUserId_.clear();
}

std::string SaveManager::GetSaveFilePath(std::string_view provider, std::string_view userId) const {
  return SaveFileIO::GetSaveFilePath(provider, userId);
}

std::string SaveManager::GetCurrentSavePath() const {
  return GetSaveFilePath(currentProvider_, currentUserId_);
}

bool SaveManager::HasSaveForAccount(std::string_view provider, std::string_view userId) const {
  // Anything in the save's place counts, so that a load says why it cannot be read.
  return eng::File::PathExists(GetSaveFilePath(provider, userId));
}

bool SaveManager::HasCurrentSave() const { return eng::File::PathExists(GetCurrentSavePath()); }

bool SaveManager::SaveCurrent() { return SaveForAccount(currentProvider_, currentUserId_); }

bool SaveManager::LoadCurrent() { return LoadForAccount(currentProvider_, currentUserId_); }

// Fills all five pointers even when it returns false. Only the first four are required; collection
// may be null after a success, so each use of it needs its own check.
bool SaveManager::Resolve(Services& out) const {
  out.resources = resourceService.Get();
  out.roster = playerManager.Get();
  out.inventory = inventoryManager.Get();
  out.buildings = buildingManager.Get();
  out.collection = collectionBuffService.Get();
  if (out.resources && out.roster && out.inventory && out.buildings) return true;
  eng::Log::Error("[SaveManager] Missing required manager dependency.");
  return false;
}

// ---------------------------------------------------------------- capture

namespace {

EquipmentSaveData CaptureEquipment(const EquipItemRuntime& item) {
  EquipmentSaveData saved;
  saved.itemId = item.Data() ? item.Data()->itemID : std::string();
  // Prepare applies the same floor of 1, so a worn item never comes back with a count of zero.
  saved.count = std::max(item.Count(), 1);
  InventorySaveMapper::AppendAffixes(item, saved.affixes, saved.traitAffixes);
  // The affix values are cleaned after the mapper has appended them, since this is the last place
  // before the data goes to the writer.
  for (AffixSaveData& affix : saved.affixes) affix.value = Finite(affix.value, "affix value");
  return saved;
}

CharacterSaveData CaptureCharacter(const CharacterRuntime& character) {
  CharacterSaveData saved;
  saved.characterId = character.CharacterId();
  saved.characterName = character.CharacterName();
  saved.level = character.Level();
  saved.primarySkillLevel = character.PrimarySkillLevel();
  saved.currentExperience = character.CurrentExperience();
  saved.experienceToNextLevel = character.ExperienceToNextLevel();
  // A character without stats keeps the save structure's own health and mana.
  if (const CharacterStats* stats = character.Stats()) {
    saved.currentHealth = Finite(stats->CurrentHealth, "health");
    saved.currentMana = Finite(stats->CurrentMana, "mana");
  }
  saved.isAlive = character.IsAlive();
  // Enums are written as integers, which ties the file to their numbering: renumbering one changes
  // what existing saves mean. Prepare checks the range before casting back.
  saved.recoveryState = static_cast<int32_t>(character.RecoveryState());
  for (const TeamSkill& skill : character.TeamSkills())
    saved.teamSkills.push_back(
        {static_cast<int32_t>(skill.Type), Finite(skill.Value, "team skill value")});
  // An item without a definition has no id by which a load could find it, so it is left out.
  for (const auto& item : character.Equipments()) {
    if (item && item->Data()) saved.equipments.push_back(CaptureEquipment(*item));
  }
  return saved;
}

}  // namespace

// Throws when a required manager is missing, unlike the save and load calls, which return false.
// SaveForAccount resolves first and catches, but a direct caller must be ready for the exception.
// Nothing is written to disk here.
GameSaveData SaveManager::CaptureSaveData(std::string_view provider, std::string_view userId) {
  Services s;
  if (!Resolve(s)) throw std::runtime_error("missing required manager dependency");
  GameSaveData data;
  data.saveVersion = 1;
  data.saveTimeUtc = UtcRoundTrip(std::chrono::system_clock::now());
  data.account = SaveAccountData::ForAccount(provider, userId);
  data.activeParty.activePartySize = s.roster->ActivePartySize();
  data.activeParty.activePartyCharacterIds = s.roster->ActivePartyCharacterIds();
  data.progress.bestExtractedBagValue = BestExtractedBagValue();
  // The black market is optional: without it the progress keeps its default values, and the save
  // still goes ahead.
  if (const BlackMarketManager* market = blackMarketManager.Get()) {
    data.progress.blackMarketMapEntriesSinceAutoRefresh = market->MapEntriesSinceAutoRefresh();
    data.progress.blackMarketHasUnviewedAutoRefresh = market->HasUnviewedAutoRefresh();
  }
  // Writes one entry per type, zero amounts included, with the type's number as its key.
  for (int type = 0; type < kResourceTypeCount; ++type)
    data.resources.push_back({type, s.resources->Get(static_cast<ResourceType>(type))});
  for (const auto& character : s.roster->playerCharacterList) {
    if (character) data.characters.push_back(CaptureCharacter(*character));
  }
  data.inventory = InventorySaveMapper::Capture(*s.inventory);
  for (const BuildingRuntimeData& state : s.buildings->GetRuntimeStatesSnapshot()) {
    // Prepare skips blank ids as well, so such a state could never be restored.
    if (eng::Text::IsBlank(state.buildingId)) continue;
    data.buildings.push_back({state.buildingId, state.currentLevel, state.isUnlocked});
  }
  if (s.collection) data.collectedBuildingMaterials = s.collection->CaptureCollectedRecords();
  return data;
}

// Returns true only once the file is written. All failures, exceptions included, end as a log line
// and false, so callers need no handler of their own.
bool SaveManager::SaveForAccount(std::string_view provider, std::string_view userId) {
  Services s;
  if (!Resolve(s)) return false;
  try {
    const std::string path = GetSaveFilePath(provider, userId);
    // The file at this path failed to load and could not be moved, so writing now would destroy
    // the only copy. The move is tried once more; success clears stuckUnreadable_ and the save
    // continues. If the file has meanwhile gone from the path, there is nothing to protect and the
    // write proceeds.
    if (!stuckUnreadable_.empty() && stuckUnreadable_ == path && eng::File::PathExists(path)) {
      KeepUnreadableAside(path, lastLoadFailure_.problem);
      if (!stuckUnreadable_.empty()) {
        eng::Log::Error("[SaveManager] Save failed: the save that did not load is still at " +
                        path);
        return false;
      }
    }
    // The whole snapshot is taken before the write begins, so an exception while capturing never
    // leaves a half-written file.
    const GameSaveData data = CaptureSaveData(provider, userId);
    std::string error;
    if (!SaveFileIO::TryWrite(path, data, error)) {
      eng::Log::Error("[SaveManager] Save failed: " + error);
      return false;
    }
    if (verboseLogging) eng::Log::Info("[SaveManager] Save completed: " + path);
    SaveCompleted.Raise();  // each handler is guarded: one that throws cannot undo the save
    return true;
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("[SaveManager] Save failed: ") + e.what());
    return false;
  }
}

// ---------------------------------------------------------------- load

std::unordered_map<std::string, std::shared_ptr<CharacterTraitDefinitionSO>>
SaveManager::BuildTraitLookup(const Services& s) const {
  std::unordered_map<std::string, std::shared_ptr<CharacterTraitDefinitionSO>> lookup;
  // Templates are read before items, so where both carry a trait with the same id, the template's
  // is the one kept.
  for (const auto& characterTemplate : s.roster->SourcePlayerSOList) {
    if (!characterTemplate) continue;
    for (const auto& ref : characterTemplate->CharacterTraits) RegisterTraits(lookup, ref.get());
  }
  for (const auto& item : s.inventory->GetAllItemDefinitions()) {
    // Only equipment and upgrade stones contribute traits here; any other item definition falls
    // through both casts.
    if (const auto* equipment = dynamic_cast<const EquipmentData*>(item.get())) {
      for (const auto& ref : equipment->TraitBonuses) RegisterTraits(lookup, ref.get());
    } else if (const auto* stone = dynamic_cast<const UpgradeStoneData*>(item.get())) {
      for (const auto& ref : stone->traitPool) RegisterTraits(lookup, ref.get());
    }
  }
  return lookup;
}

// Turns the file's data into ready objects while only reading from the managers. A bad entry is
// skipped, bounded or replaced by a default, with a warning, so that one of them does not cost the
// player the whole save. Anything that throws here leaves the running game as it was.
SaveManager::PreparedLoad SaveManager::Prepare(const Services& s, const GameSaveData& data,
                                               LoadWarnings& w) {
  PreparedLoad p;
  p.traitLookup = BuildTraitLookup(s);
  const auto& lookupMap = p.traitLookup;
  // Borrows the map inside p, which must not be moved or changed while traits is in use; Commit
  // takes it only after this method has returned. An unknown id gives null.
  const InventorySaveMapper::TraitLookup traits = [&lookupMap](const std::string& id) {
    const auto found = lookupMap.find(id);
    return found == lookupMap.end() ? nullptr : found->second;
  };

  // A negative record in the file is read as 0, the lowest value TrySetBestExtractedBagValue can
  // produce.
  p.bestExtractedBagValue = std::max(data.progress.bestExtractedBagValue, 0);
  p.blackMarketEntries = data.progress.blackMarketMapEntriesSinceAutoRefresh;
  p.blackMarketUnviewed = data.progress.blackMarketHasUnviewedAutoRefresh;

  for (const ResourceSaveData& saved : data.resources) {
    // Checked before the cast, so Commit never passes the resource service a type outside the
    // known range.
    if (saved.type < 0 || saved.type >= kResourceTypeCount) {
      w.Warn("[SaveManager] Unknown resource types skipped",
             "[SaveManager] Unknown resource type skipped: " + std::to_string(saved.type));
      continue;
    }
    // Repeated types are all kept, and Commit sets them in file order, so the last amount for a
    // type is the one that stands.
    p.resources.emplace_back(static_cast<ResourceType>(saved.type), saved.amount);
  }

  // One state per building id: the last one saved for it, as the game has always used it. A
  // defined building's level is one some upgrade can set; a state nothing defines is kept as
  // saved (its building may come with other content) and can never be upgraded.
  std::unordered_set<std::string> seenBuildings;
  // Walking backwards makes the first insert for an id the last state saved. From A1, B2, A3 the
  // loop takes A3 and B2 and drops A1; the reverse after the loop gives B2, A3, the file's order.
  for (auto it = data.buildings.rbegin(); it != data.buildings.rend(); ++it) {
    const BuildingSaveData& saved = *it;
    if (eng::Text::IsBlank(saved.buildingId)) continue;
    if (!seenBuildings.insert(saved.buildingId).second) {
      w.Warn("[SaveManager] Repeated building states dropped",
             "[SaveManager] Repeated building state dropped: " + saved.buildingId);
      continue;
    }
    std::shared_ptr<BuildingDefinitionSO> definition;
    if (!s.buildings->TryGetDefinition(saved.buildingId, definition) || !definition) {
      w.Warn("[SaveManager] Buildings without a definition kept as saved",
             "[SaveManager] Building without a definition kept as saved: " + saved.buildingId);
      p.buildings.push_back({saved.buildingId, saved.currentLevel, saved.isUnlocked});
      continue;
    }
    // With a highest level of 5, a saved 9 becomes 5 and a saved -1 becomes 0. std::clamp needs
    // its bounds in order, so HighestLevel must not be negative.
    const int32_t level = std::clamp(saved.currentLevel, 0, definition->HighestLevel());
    if (level != saved.currentLevel) {
      w.Warn("[SaveManager] Building levels bounded",
             "[SaveManager] Building " + saved.buildingId + " level " +
                 std::to_string(saved.currentLevel) + " is outside 0.." +
                 std::to_string(definition->HighestLevel()) + "; read as " + std::to_string(level));
    }
    p.buildings.push_back({saved.buildingId, level, saved.isUnlocked});
  }
  std::reverse(p.buildings.begin(), p.buildings.end());

  // A second equipment of one slot stays owned, in the warehouse, as far as its pages reach.
  std::vector<std::shared_ptr<ItemRuntime>> toWarehouse;
  // Caps how many displaced items are built, however many the file lists. The limit is shared by
  // all characters in the load, not counted anew for each.
  const size_t warehouseRoom =
      static_cast<size_t>(InventorySaveMapper::MaxRestoredCellsPerType(*s.inventory));
  std::unordered_set<std::string> seenCharacters;

  for (const CharacterSaveData& saved : data.characters) {
    if (eng::Text::IsBlank(saved.characterId)) continue;
    // One character per id, the first; the others are never built.
    if (!seenCharacters.insert(saved.characterId).second) {
      w.Warn("[SaveManager] Duplicate characters skipped",
             "[SaveManager] Duplicate character in save skipped: " + saved.characterId);
      continue;
    }
    std::shared_ptr<CharacterStatTemplateSO> characterTemplate;
    // The id already counts as seen, so a later entry with the same id is reported as a duplicate
    // and not tried again.
    if (!s.roster->TryGetTemplateByCharacterId(saved.characterId, characterTemplate) ||
        !characterTemplate) {
      w.Warn("[SaveManager] Missing character templates",
             "[SaveManager] Missing character template: " + saved.characterId);
      continue;
    }
    std::vector<TeamSkill> teamSkills;
    // An empty list means the template's skills, so a character saved with none comes back with
    // those of its template.
    if (!saved.teamSkills.empty()) {
      for (const TeamSkillSaveData& skill : saved.teamSkills) {
        TeamSkill built;
        // An unknown type leaves the default type of a fresh TeamSkill in place, but the saved
        // value is still used with it.
        if (skill.type >= 0 && skill.type < kTeamSkillTypeCount) {
          built.Type = static_cast<TeamSkillType>(skill.type);
        } else {
          w.Warn("[SaveManager] Unknown team skill types",
                 "[SaveManager] Unknown team skill type read as the default: " +
                     std::to_string(skill.type));
        }
        // Stops a non-finite number from entering the live stats; the capture side applies the
        // same rule when it writes.
        built.Value = std::isfinite(skill.value) ? skill.value : 0.0f;
        teamSkills.push_back(built);
      }
    } else {
      teamSkills = characterTemplate->TeamSkills;
    }
    const std::string name = eng::Text::IsBlank(saved.characterName)
                                 ? characterTemplate->CharacterName
                                 : saved.characterName;
    // The numbers passed here are only starting values. The saved level, experience, health and
    // primary skill level go in through the two Restore calls at the end of the loop.
    auto runtime = std::make_shared<CharacterRuntime>(characterTemplate, name, 1, 0, 100,
                                                      std::move(teamSkills), 0);
    // Slots are told apart by itemSubType, and the list starts empty for each character.
    std::vector<ItemSubType> slotsTaken;
    for (const EquipmentSaveData& item : saved.equipments) {
      if (eng::Text::IsBlank(item.itemId)) continue;
      std::shared_ptr<ItemData> definition;
      std::shared_ptr<EquipmentData> equipment;
      // The id may belong to an item that is not equipment. The cast then gives null, and the
      // entry is treated like a missing definition.
      if (s.inventory->TryFindItemById(item.itemId, definition))
        equipment = std::dynamic_pointer_cast<EquipmentData>(definition);
      if (!equipment) {
        w.Warn("[SaveManager] Missing equipment definitions",
               "[SaveManager] Missing equipment definition: " + item.itemId);
        continue;
      }
      // Equipping a second one of a slot would take the first off and lose it.
      const bool slotTaken = std::find(slotsTaken.begin(), slotsTaken.end(),
                                       equipment->itemSubType) != slotsTaken.end();
      // With room for 2 and two items already set aside, a third duplicate is skipped before it is
      // built, while an item for a free slot is still equipped.
      if (slotTaken && toWarehouse.size() >= warehouseRoom) {
        w.Warn("[SaveManager] Second equipment of a slot skipped",
               "[SaveManager] Second equipment of a slot skipped, the warehouse is full: " +
                   saved.characterId + " " + item.itemId);
        continue;
      }
      auto equip = std::make_shared<EquipItemRuntime>(equipment, std::max(item.count, 1));
      // Affixes go on before the item's destination is settled, so a piece sent to the warehouse
      // keeps its rolls just like a worn one.
      InventorySaveMapper::RestoreAffixes(*equip, item.affixes, item.traitAffixes, traits, w);
      if (slotTaken) {
        w.Warn("[SaveManager] Second equipment of a slot stored in the warehouse",
               "[SaveManager] Second equipment of a slot stored in the warehouse: " +
                   saved.characterId + " " + item.itemId);
        toWarehouse.push_back(std::move(equip));
        continue;
      }
      // Marked only when an item is really worn, so an entry skipped for a missing definition
      // leaves its slot open to the next one. Of several valid pieces for a slot, the first in the
      // file is worn.
      slotsTaken.push_back(equipment->itemSubType);
      runtime->AddEquipment(equip);
    }
    CharacterRecoveryState recovery = CharacterRecoveryState::Normal;
    if (saved.recoveryState >= 0 && saved.recoveryState < kRecoveryStateCount) {
      recovery = static_cast<CharacterRecoveryState>(saved.recoveryState);
    } else {
      w.Warn("[SaveManager] Unknown recovery states",
             "[SaveManager] Unknown recovery state read as normal: " +
                 std::to_string(saved.recoveryState));
    }
    // Runs after the last AddEquipment, so whatever equipping does to the stats, the saved health
    // and mana are applied on top of it.
    runtime->RestorePersistentState(
        saved.level, saved.currentExperience, saved.experienceToNextLevel,
        std::isfinite(saved.currentHealth) ? saved.currentHealth : 0.0f,
        std::isfinite(saved.currentMana) ? saved.currentMana : 0.0f, saved.isAlive, recovery);
    runtime->RestorePrimarySkillLevel(saved.primarySkillLevel);
    p.characters.push_back(std::move(runtime));
  }
  // The party size and ids go on as saved; a character skipped above may still be named in the
  // list that the roster receives.
  p.activePartySize = data.activeParty.activePartySize;
  p.activePartyIds = data.activeParty.activePartyCharacterIds;
  p.collected = data.collectedBuildingMaterials;
  p.inventory = InventorySaveMapper::Prepare(*s.inventory, &data.inventory, traits, w);
  // Must follow the assignment of p.inventory, which would otherwise overwrite the displaced
  // equipment.
  p.inventory.toWarehouse = std::move(toWarehouse);
  return p;
}

// Installs a prepared load into the live managers. It moves the contents out of p, so a
// PreparedLoad can be committed only once. The order of the calls matters: collected materials
// must come before the inventory.
void SaveManager::Commit(const Services& s, PreparedLoad& p, LoadWarnings& w) {
  traitLookup_ = std::move(p.traitLookup);
  // Assigned directly, since the loaded account's record may be lower than the one held so far.
  bestExtractedBagValue_ = p.bestExtractedBagValue;
  if (BlackMarketManager* market = blackMarketManager.Get())
    market->RestoreAutoRefreshProgress(p.blackMarketEntries, p.blackMarketUnviewed);
  // Every type is set to 0 first, so one the file does not mention does not keep the amount of the
  // account played before.
  for (int type = 0; type < kResourceTypeCount; ++type)
    s.resources->Set(static_cast<ResourceType>(type), 0);
  for (const auto& [type, amount] : p.resources) s.resources->Set(type, amount);
  s.buildings->LoadRuntimeStates(p.buildings);
  s.roster->LoadOwnedCharactersFromSave(std::move(p.characters), p.activePartySize,
                                        p.activePartyIds);
  // Collected materials before the inventory: their bonuses decide the bag and page sizes.
  if (s.collection) s.collection->RestoreCollectedRecords(p.collected);
  InventorySaveMapper::Apply(*s.inventory, std::move(p.inventory), w);
}

// Loads one account's file and returns true only after it is installed. Handlers of LoadCompleted
// therefore see the new state in all managers.
bool SaveManager::LoadForAccount(std::string_view provider, std::string_view userId) {
  // Cleared before the first exit, so that after a missing manager or a missing file no reason
  // from an earlier load is still reported.
  lastLoadFailure_ = {};
  Services s;
  if (!Resolve(s)) return false;
  const std::string path = GetSaveFilePath(provider, userId);
  if (!eng::File::PathExists(path)) {
    eng::Log::Warning("[SaveManager] Save file not found: " + path);
    return false;
  }
  try {
    LoadWarnings warnings;  // its summary is written before the load's own outcome
    GameSaveData data;
    std::string error;
    switch (SaveFileIO::TryRead(path, SaveIdentityHelper::GetAccountBindingHash(provider, userId),
                                data, error)) {
      case SaveReadStatus::Ok:
        break;
      // The file can vanish between the check above and the read, so this case gets the same mild
      // answer: a warning, and nothing to move aside.
      case SaveReadStatus::NotFound:
        eng::Log::Warning("[SaveManager] Save file not found: " + path);
        return false;
      // A file bound to another account is moved away too; left in place, it would be replaced by
      // this account's next save.
      case SaveReadStatus::WrongAccount:
        eng::Log::Error("[SaveManager] Load rejected: account binding mismatch.");
        KeepUnreadableAside(path, SaveLoadProblem::OtherAccount);
        return false;
      case SaveReadStatus::Unreadable:
        eng::Log::Error("[SaveManager] Load failed: " + error);
        KeepUnreadableAside(path, SaveLoadProblem::Unreadable);
        return false;
      case SaveReadStatus::Failed:
        eng::Log::Error("[SaveManager] Load failed: " + error);
        KeepUnreadableAside(path, SaveLoadProblem::Damaged);
        return false;
    }
    PreparedLoad prepared = Prepare(s, data, warnings);  // nothing live has changed yet
    Commit(s, prepared, warnings);
    warnings.Flush();
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("[SaveManager] Load failed: ") + e.what());
    KeepUnreadableAside(path, SaveLoadProblem::Damaged);
    return false;
  }
  if (verboseLogging) eng::Log::Info("[SaveManager] Load completed: " + path);
  LoadCompleted.Raise();  // each handler is guarded: one that throws cannot undo the load
  return true;
}

// Records why a load failed and tries to move the file out of the save's way. SaveForAccount calls
// it again for a path that is stuck, and reads stuckUnreadable_ afterwards to learn whether the
// retry worked.
void SaveManager::KeepUnreadableAside(const std::string& path, SaveLoadProblem problem) {
  // Set before the move is tried, so the reason is known even when the file stays where it is;
  // keptAt is filled only after a successful move.
  lastLoadFailure_.problem = problem;
  std::string movedTo, error;
  if (SaveFileIO::MoveAsideUnreadable(path, movedTo, error)) {
    lastLoadFailure_.keptAt = movedTo;
    eng::Log::Warning("[SaveManager] The save that did not load was kept as " + movedTo);
    // Only the path just moved is released: if another account's file is the stuck one, its saves
    // stay held back.
    if (stuckUnreadable_ == path) stuckUnreadable_.clear();
    return;
  }
  // Until it is out of the way, no save may take its place.
  stuckUnreadable_ = path;
  eng::Log::Error("[SaveManager] The save that did not load could not be kept aside (" + error +
                  "); saving to " + path + " is held back");
}

}  // namespace game
