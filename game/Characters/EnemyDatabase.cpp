/*
 * Holds the enemy catalog and squad recipes and draws enemies from them. ApplyConfig fills both
 * lists, which the lookups and generators then read without changing. GenerateSquad picks a recipe
 * of the wanted size, lets TryGenerateSquadByComposition fill it rule by rule through
 * PickWeighted, and falls back to free picks when no recipe works. Squad generation draws from the
 * RandomSource it is given, while GetRandomTemplates uses the engine's global generator. Templates
 * are shared between results, but each runtime is created anew.
 */
#include "game/Characters/EnemyDatabase.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "game/Characters/EnemyDatabaseConfigSO.h"

namespace game {

int32_t EnemySquadComposition::GetSquadSize() const {
  int32_t size = 0;
  // Negative counts are skipped rather than subtracted, so counts of 3 and -1 give 3. The
  // generator skips the same rules, which keeps its final size check consistent.
  for (const auto& rule : rules)
    if (rule.count >= 0) size += rule.count;
  return size;
}

void ReadJson(const eng::Json& json, EnemySquadRankRule& rule) {
  eng::JsonRead(json, "rank", rule.rank);
  eng::JsonRead(json, "count", rule.count);
  eng::JsonRead(json, "characterIds", rule.characterIds);
  eng::JsonRead(json, "unique", rule.unique);
}

void ReadJson(const eng::Json& json, EnemySquadComposition& composition) {
  eng::JsonRead(json, "compositionId", composition.compositionId);
  eng::JsonRead(json, "compositionName", composition.compositionName);
  eng::JsonRead(json, "selectionWeight", composition.selectionWeight);
  eng::JsonRead(json, "rules", composition.rules);
}

// Replaces both lists and leaves out null references. Pointers obtained earlier from
// GetCompositionById must not be used after this, since they point into the old squadCompositions.
void EnemyDatabase::ApplyConfig(const EnemyDatabaseConfigSO& config) {
  enemies.clear();
  for (const auto& ref : config.enemies)
    if (auto t = ref.get()) enemies.push_back(std::move(t));
  squadCompositions = config.squadCompositions;
}

void EnemyDatabase::Awake() {
  if (!ClaimOrDestroySelf(false)) return;
}

void EnemyDatabase::OnDestroy() { ReleaseIfInstance(); }

std::shared_ptr<CharacterStatTemplateSO> EnemyDatabase::GetById(
    std::string_view characterId) const {
  if (eng::Text::IsBlank(characterId)) return nullptr;
  for (const auto& t : enemies)
    if (t && t->CharacterID == characterId) return t;
  return nullptr;
}

// The returned pointer refers to an element of squadCompositions and is valid only while that list
// is unchanged. The list order decides when one entry's name equals another's id.
const EnemySquadComposition* EnemyDatabase::GetCompositionById(
    std::string_view compositionId) const {
  if (eng::Text::IsBlank(compositionId)) return nullptr;
  for (const auto& c : squadCompositions)
    if (eng::Text::EqualsIgnoreCase(c.compositionId, compositionId) ||
        eng::Text::EqualsIgnoreCase(c.compositionName, compositionId))
      return &c;
  return nullptr;
}

bool EnemyDatabase::TryGenerateSquadByCompositionId(std::string_view compositionId,
                                                    EnemyTemplateList& squad,
                                                    const EnemyTemplateList* mapEnemyPool,
                                                    const RandomSource& random) const {
  squad.clear();
  const EnemySquadComposition* composition = GetCompositionById(compositionId);
  if (!composition) return false;
  return TryGenerateSquadByComposition(composition, squad, mapEnemyPool, random);
}

bool EnemyDatabase::TryGenerateSquadByCompositionId(std::string_view compositionId,
                                                    EnemyTemplateList& squad,
                                                    const EnemyTemplateList* mapEnemyPool,
                                                    bool /*unique*/) const {
  // Leaving out the fourth argument selects the RandomSource overload with its default, so this
  // does not call itself. Uniqueness comes from each rule's own flag.
  return TryGenerateSquadByCompositionId(compositionId, squad, mapEnemyPool);
}

bool EnemyDatabase::TryGenerateSquadByComposition(const EnemySquadComposition* composition,
                                                  EnemyTemplateList& squad,
                                                  const EnemyTemplateList* mapEnemyPool,
                                                  bool /*unique*/) const {
  return TryGenerateSquadByComposition(composition, squad, mapEnemyPool);
}

// Fills the squad rule by rule and gives up at the first rule that cannot be met. A false result
// can leave the picks of earlier rules in squad, so its content counts only on true.
bool EnemyDatabase::TryGenerateSquadByComposition(const EnemySquadComposition* composition,
                                                  EnemyTemplateList& squad,
                                                  const EnemyTemplateList* mapEnemyPool,
                                                  const RandomSource& random) const {
  squad.clear();
  if (!composition || composition->rules.empty() || composition->GetSquadSize() <= 0) return false;
  // Lives across all rules, so a unique rule also avoids what earlier unique rules took. Rules
  // that are not unique neither read it nor add to it.
  eng::IdSet usedIds;
  for (const auto& rule : composition->rules) {
    if (rule.count <= 0) continue;

    // Source: the rule's own ids, else the map pool, else (no pool at all) the catalog.
    EnemyTemplateList source;
    eng::IdSet named;
    for (const auto& id : rule.characterIds) {
      const std::string trimmed = eng::Text::Trim(id);
      if (!trimmed.empty()) named.insert(trimmed);
    }
    // Named ids are looked up in the whole catalog, even when a map pool is given. If none of them
    // exists, the source stays empty and the composition fails instead of falling back to the
    // pool.
    if (!named.empty()) {
      for (const auto& t : enemies)
        if (t && named.count(eng::Text::Trim(t->CharacterID))) source.push_back(t);
    } else if (mapEnemyPool) {
      source = *mapEnemyPool;
    } else {
      source = enemies;
    }

    EnemyTemplateList candidates;
    for (const auto& t : source) {
      if (!t || t->EnemyRank != rule.rank) continue;
      // A blank CharacterID cannot tell templates apart, so such templates are not barred by id.
      if (rule.unique && !eng::Text::IsBlank(t->CharacterID) && usedIds.count(t->CharacterID))
        continue;
      candidates.push_back(t);
    }
    if (candidates.empty()) return false;
    // Checked before drawing for this rule: a unique rule asking for 3 with 2 candidates fails at
    // once, while a rule that is not unique may take the same template again.
    if (rule.unique && static_cast<int32_t>(candidates.size()) < rule.count) return false;

    for (int32_t i = 0; i < rule.count; ++i) {
      auto pick = PickWeighted(candidates, random);
      if (!pick) return false;
      squad.push_back(pick);
      if (rule.unique) {
        usedIds.insert(pick->CharacterID);
        // Removing the pick keeps this list entry from being drawn again by the same rule. The
        // search finds it because the pick came from this list.
        candidates.erase(std::find(candidates.begin(), candidates.end(), pick));
      }
    }
  }
  return static_cast<int32_t>(squad.size()) == composition->GetSquadSize();
}

std::shared_ptr<CharacterStatTemplateSO> EnemyDatabase::PickWeighted(const EnemyTemplateList& list,
                                                                     const RandomSource& random) {
  // Null is returned for an empty list. The index draw at the end does not skip null entries, so
  // callers here remove them beforehand.
  if (list.empty()) return nullptr;
  float total = 0.0f;
  for (const auto& t : list)
    if (t) total += std::max(t->EnemySpawnWeight, 0.0f);
  if (total > 0.0f) {
    // The draw walks the running sum: with weights 1, 0 and 3, a draw of 1.5 passes the first (1),
    // skips the second and takes the third (4).
    const float r = random.floatRange(0.0f, total);
    float running = 0.0f;
    std::shared_ptr<CharacterStatTemplateSO> last;
    for (const auto& t : list) {
      if (!t) continue;
      const float w = std::max(t->EnemySpawnWeight, 0.0f);
      if (w <= 0.0f) continue;  // weightless entries never win, even on a draw of exactly 0
      last = t;
      running += w;
      if (running >= r) return t;
    }
    // Covers a draw that no running sum reached by giving the last entry with weight.
    return last;
  }
  const int index = random.range(0, static_cast<int>(list.size()));
  // The clamp keeps the index inside the list whatever the random source returns.
  return list[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1))];
}

// Only recipes whose size equals squadSize exactly are tried. The fallback ignores ranks and takes
// each candidate entry at most once, so 5 wanted from a pool of 3 gives 3.
EnemyTemplateList EnemyDatabase::GenerateSquad(int32_t squadSize,
                                               const EnemyTemplateList* mapEnemyPool,
                                               bool preferBossComposition,
                                               const RandomSource& random) const {
  EnemyTemplateList squad;
  if (squadSize <= 0) return squad;
  std::vector<const EnemySquadComposition*> valid;
  for (const auto& c : squadCompositions)
    if (c.GetSquadSize() == squadSize) valid.push_back(&c);
  if (preferBossComposition) {
    std::vector<const EnemySquadComposition*> bosses;
    for (const auto* c : valid)
      if (std::any_of(c->rules.begin(), c->rules.end(), [](const EnemySquadRankRule& r) {
            return r.rank == EnemyRank::Boss && r.count > 0;
          }))
        bosses.push_back(c);
    // The boss recipes replace the full list only when there are some. If all of them then fail,
    // the others are not tried and the fallback runs.
    if (!bosses.empty()) valid = bosses;
  }
  while (!valid.empty()) {
    // Summed in 64 bits so that large weights cannot overflow the total.
    int64_t total = 0;
    for (const auto* c : valid) total += std::max(c->selectionWeight, 0);
    size_t chosen = 0;
    if (total > 0) {
      const float r = random.floatRange(0.0f, static_cast<float>(total));
      float running = 0.0f;
      chosen = valid.size() - 1;
      for (size_t i = 0; i < valid.size(); ++i) {
        const int32_t w = std::max(valid[i]->selectionWeight, 0);
        if (w <= 0) continue;
        running += static_cast<float>(w);
        if (running >= r) {
          chosen = i;
          break;
        }
      }
    } else {
      // Reached when no remaining recipe has weight. With weights 2 and 0, the second gets its
      // turn here once the first has failed and been removed.
      chosen = static_cast<size_t>(std::clamp(random.range(0, static_cast<int>(valid.size())), 0,
                                              static_cast<int>(valid.size()) - 1));
    }
    if (TryGenerateSquadByComposition(valid[chosen], squad, mapEnemyPool, random)) return squad;
    // Dropping the failed recipe guarantees that the loop ends and that it is not tried twice.
    valid.erase(valid.begin() + static_cast<std::ptrdiff_t>(chosen));
  }
  // The last failed attempt may have left a partial squad behind, which would otherwise mix with
  // the fallback picks.
  squad.clear();
  EnemyTemplateList candidates;
  // A pool that is given but empty yields an empty squad; the catalog serves only when the pool
  // pointer is null.
  for (const auto& t : mapEnemyPool ? *mapEnemyPool : enemies)
    if (t) candidates.push_back(t);
  for (int32_t i = 0; i < squadSize && !candidates.empty(); ++i) {
    auto pick = PickWeighted(candidates, random);
    squad.push_back(pick);
    candidates.erase(std::find(candidates.begin(), candidates.end(), pick));
  }
  return squad;
}

std::shared_ptr<CharacterRuntime> EnemyDatabase::CreateRuntime(
    const std::shared_ptr<CharacterStatTemplateSO>& characterTemplate, int32_t level) {
  if (!characterTemplate) return nullptr;
  auto runtime = std::make_shared<CharacterRuntime>(
      characterTemplate, characterTemplate->CharacterID, 1, 0, 100, std::vector<TeamSkill>{}, 0);
  runtime->ResetToLevel(level < 2 ? 1 : level);
  return runtime;
}

std::vector<std::shared_ptr<CharacterRuntime>> EnemyDatabase::CreateRandomRuntimes(
    int32_t count, bool unique, int32_t level) const {
  std::vector<std::shared_ptr<CharacterRuntime>> runtimes;
  // When templates may repeat, two picks of the same one still become two separate runtimes.
  for (const auto& t : GetRandomTemplates(count, unique))
    if (auto r = CreateRuntime(t, level)) runtimes.push_back(std::move(r));
  return runtimes;
}

// Every entry has the same chance here; EnemySpawnWeight plays no part. Asking for 5 from 3
// templates gives 3 when unique and 5 with repeats otherwise.
EnemyTemplateList EnemyDatabase::GetRandomTemplates(int32_t count, bool unique) const {
  EnemyTemplateList result;
  EnemyTemplateList candidates;
  for (const auto& t : enemies)
    if (t) candidates.push_back(t);
  if (count <= 0 || candidates.empty()) return result;
  if (unique) count = std::min(count, static_cast<int32_t>(candidates.size()));
  for (int32_t i = 0; i < count && !candidates.empty(); ++i) {
    const int index = std::clamp(eng::Random::Range(0, static_cast<int>(candidates.size())), 0,
                                 static_cast<int>(candidates.size()) - 1);
    result.push_back(candidates[static_cast<size_t>(index)]);
    if (unique) candidates.erase(candidates.begin() + index);
  }
  return result;
}

std::shared_ptr<CharacterStatTemplateSO> EnemyDatabase::GetRandomTemplate() const {
  auto one = GetRandomTemplates(1, false);
  return one.empty() ? nullptr : one.front();
}

}  // namespace game
