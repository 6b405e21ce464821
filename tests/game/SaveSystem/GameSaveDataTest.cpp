/*
 * Checks that a saved game survives being turned into JSON text and read back, and that the text
 * itself keeps a fixed layout. The helpers at the top build one large record, and the tests push
 * it or smaller records through ToJson or ToJsonText and then Parse or FromJson, comparing both
 * values and bytes. A second group feeds hand-written text to Parse to pin down three outcomes: a
 * record with defaults filled in, no record, or a JsonError. The float tests compare bit patterns
 * against the standard library's own conversions. The tests share constants and helpers but no
 * changing state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/JsonError.h"
#include "game/SaveSystem/GameSaveData.h"
#include "game/SaveSystem/SaveIdentityHelper.h"
#include "game/SaveSystem/SaveJson.h"

namespace {

using namespace game;

// The compiler joins these neighbouring raw literals into one string, so the places where it is
// split carry no meaning. Key order, spacing and defaults are all significant, because tests
// compare it byte for byte. A new field or a changed default in the record must be reflected here.
const std::string kDefaultJson =
    R"({"saveVersion":1,"saveTimeUtc":"","account":{"provider":"","userId":"","bindingHash":""},)"
    R"("resources":[],"characters":[],"activeParty":{"activePartySize":4,)"
    R"("activePartyCharacterIds":[]},"inventory":{"bag":{"width":1,"height":1,"items":[]},)"
    R"("consumablePages":[],"equipmentPages":[],"materialPages":[],"buildingMaterialPages":[],)"
    R"("questItemPages":[],"miscellaneousPages":[]},"buildings":[],"progress":)"
    R"({"bestExtractedBagValue":0,"blackMarketMapEntriesSinceAutoRefresh":0,)"
    R"("blackMarketHasUnviewedAutoRefresh":false},"collectedBuildingMaterials":[]})";

// Count 3 and rotated true are chosen because a missing key reads as 1 and false, so losing either
// one changes the item. Without affixes both affix lists stay empty, which lets one record cover
// filled and empty lists.
InventoryItemSaveData Item(std::string id, int x, int y, bool withAffixes) {
  InventoryItemSaveData item;
  item.itemId = std::move(id);
  item.count = 3;
  item.rotated = true;
  item.x = x;
  item.y = y;
  if (withAffixes) {
    item.affixes = {{"affix-a", 4, 1, 0.25f, 3}};
    item.traitAffixes = {{"trait-affix-a", "trait_vampire"}};
  }
  return item;
}

// Nothing here checks that the items lie inside the page, so callers choose positions that suit
// the width and height they pass.
InventoryPageSaveData Page(int width, int height, std::vector<InventoryItemSaveData> items) {
  InventoryPageSaveData page;
  page.width = width;
  page.height = height;
  page.items = std::move(items);
  return page;
}

// Every field away from its default, so a field dropped on either side shows up.
GameSaveData FullRecord() {
  GameSaveData data;
  data.saveVersion = 7;
  data.saveTimeUtc = "2026-12-26T02:40:16.1234567Z";
  // ForAccount also fills in the binding hash, so all three account fields hold text.
  data.account = SaveAccountData::ForAccount("zelv", "42");
  // The shift binds tighter than the bitwise or, so the third amount is 2^53 + 1 =
  // 9007199254740993. A double cannot hold that number, so an amount that passed through floating
  // point on the way would come back changed. The negative amount and the int64 maximum cover the
  // sign and the upper end of the range.
  data.resources = {
      {0, 1500}, {1, -3}, {2, int64_t(1) << 53 | 1}, {3, std::numeric_limits<int64_t>::max()}};

  CharacterSaveData hero;
  hero.characterId = "hero_01";
  // Mixes non-ASCII text with a quote, a backslash and a line feed, which JSON must escape inside
  // a string.
  hero.characterName = "老兵 \"Old\" \\ Guard\n";
  hero.level = 12;
  hero.primarySkillLevel = 6;
  hero.currentExperience = 345;
  hero.experienceToNextLevel = 999;
  // Neither 0.1 nor one third has an exact binary form, so these two values reveal a loss of
  // precision that 1.5 or -0.75 would not.
  hero.currentHealth = 0.1f;
  hero.currentMana = 1.0f / 3.0f;
  hero.isAlive = false;
  hero.recoveryState = 1;
  hero.teamSkills = {{2, 1.5f}, {4, -0.75f}};
  EquipmentSaveData sword;
  sword.itemId = "sword_iron";
  sword.count = 2;
  sword.affixes = {{"a1", 3, 0, 12.5f, 2}, {"a2", 7, 1, 0.05f, 4}};
  sword.traitAffixes = {{"t1", "trait_fury"}};
  hero.equipments = {sword};
  // The second character is left at its defaults, so the array holds a full element and a plain
  // one side by side.
  data.characters = {hero, CharacterSaveData{}};

  data.activeParty.activePartySize = 2;
  // The empty second id must keep its place in the list rather than be dropped.
  data.activeParty.activePartyCharacterIds = {"hero_01", ""};

  data.inventory.bag = Page(6, 5, {Item("sword_iron", 1, 2, true), Item("potion", 0, 0, false)});
  // The second page has a size but no items, which must stay distinct from having no page at all.
  data.inventory.consumablePages = {Page(8, 8, {Item("potion", 3, 3, false)}), Page(2, 2, {})};
  data.inventory.equipmentPages = {Page(9, 7, {Item("helmet", 4, 1, true)})};
  data.inventory.materialPages = {Page(3, 4, {Item("ore", 0, 1, false)})};
  data.inventory.buildingMaterialPages = {Page(5, 5, {Item("brick", 2, 0, false)})};
  data.inventory.questItemPages = {Page(1, 2, {Item("letter", 0, 1, false)})};
  data.inventory.miscellaneousPages = {Page(4, 1, {Item("coin", 3, 0, false)})};

  // A missing isUnlocked reads as true and a missing level as 0, so the first building differs
  // from both defaults while the second equals them.
  data.buildings = {{"forge", 3, false}, {"barracks", 0, true}};
  data.progress = {250, 3, true};
  data.collectedBuildingMaterials = {{"brick_gold", 1}, {"beam_oak", 2}};
  return data;
}

TEST(GameSaveData, FreshRecordWritesTheDefaultLayout) {
  EXPECT_EQ(GameSaveData{}.ToJsonText(), kDefaultJson);
  // An object without keys is a valid record made of defaults. This differs from blank text or
  // null, for which Parse returns no record.
  auto parsed = GameSaveData::Parse("{}");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, GameSaveData{});
  EXPECT_EQ(parsed->ToJsonText(), kDefaultJson);
}

TEST(GameSaveData, FullRecordSurvivesARoundTripFieldForField) {
  GameSaveData data = FullRecord();
  std::string text = data.ToJsonText();
  auto parsed = GameSaveData::Parse(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, data);
  // Writing the parsed record again must give the same bytes, so repeated loading and saving does
  // not make the file drift.
  EXPECT_EQ(parsed->ToJsonText(), text);

  // Spot checks that the comparison above really looks at the nested values.
  const CharacterSaveData& hero = parsed->characters.at(0);
  EXPECT_EQ(hero.characterName, "老兵 \"Old\" \\ Guard\n");
  // Comparing the bits demands the identical float, with no tolerance for a value that is merely
  // close.
  EXPECT_EQ(std::bit_cast<uint32_t>(hero.currentMana), std::bit_cast<uint32_t>(1.0f / 3.0f));
  EXPECT_EQ(hero.equipments.at(0).affixes.at(1).tier, 4);
  EXPECT_EQ(parsed->inventory.miscellaneousPages.at(0).items.at(0).itemId, "coin");
  EXPECT_EQ(parsed->resources.at(3).amount, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(parsed->collectedBuildingMaterials.at(1).level, 2);
}

TEST(GameSaveData, TextIsCompactWithKeysInDeclarationOrder) {
  std::string text = FullRecord().ToJsonText();
  eng::Json json = eng::Json::parse(text);
  // Parsing and dumping again gives the same text only if eng::Json keeps keys in the order it met
  // them. The key loops below rely on that order too.
  EXPECT_EQ(eng::JsonDumpCompact(json), text);  // no white space between tokens
  // The hero's name contains a line feed, so this also shows that it was written as an escape and
  // not as a raw character.
  EXPECT_EQ(text.find('\n'), std::string::npos);
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"saveVersion", "saveTimeUtc", "account", "resources",
                                            "characters", "activeParty", "inventory", "buildings",
                                            "progress", "collectedBuildingMaterials"}));
  const eng::Json& hero = json["characters"][0];
  std::vector<std::string> heroKeys;
  for (auto it = hero.begin(); it != hero.end(); ++it) heroKeys.push_back(it.key());
  EXPECT_EQ(heroKeys, (std::vector<std::string>{
                          "characterId", "characterName", "level", "primarySkillLevel",
                          "currentExperience", "experienceToNextLevel", "currentHealth",
                          "currentMana", "isAlive", "recoveryState", "teamSkills", "equipments"}));
  // This is the first item in the bag, built by Item with x 1 and y 2. Searching for the whole
  // object fixes its key order as well as its values.
  EXPECT_NE(text.find(R"({"itemId":"sword_iron","count":3,"rotated":true,"x":1,"y":2,)"
                      R"("affixes":[{"affixId":"affix-a","targetStat":4,"modType":1,)"
                      R"("value":0.25,"tier":3}],"traitAffixes":[{"affixId":"trait-affix-a",)"
                      R"("traitId":"trait_vampire"}]})"),
            std::string::npos);
}

// The exact text of each record, so a key renamed or moved on both the writing and the reading
// side (which a round trip cannot notice) still shows up.
TEST(GameSaveData, EachRecordIsWrittenToTheByte) {
  EquipmentSaveData sword;
  sword.itemId = "sword_iron";
  sword.count = 2;
  sword.affixes = {{"a1", 3, 1, 12.5f, 2}};
  sword.traitAffixes = {{"t1", "trait_fury"}};
  ActivePartySaveData party;
  party.activePartySize = 2;
  party.activePartyCharacterIds = {"hero_01", "hero_02"};
  // The name serves only to identify the row in a failure message. The JSON is built when the
  // table is initialised, so the records it uses must be filled in before that point.
  struct Case {
    const char* name;
    eng::Json json;
    const char* text;
  };
  // The account row passes the provider and user id with spaces around them and expects them
  // trimmed in the output. The resource row expects all sixteen digits of 2^53 + 1 as a plain
  // integer.
  const Case cases[] = {
      {"resource", ResourceSaveData{3, int64_t(1) << 53 | 1}.ToJson(),
       R"({"type":3,"amount":9007199254740993})"},
      {"team skill", TeamSkillSaveData{4, -0.75f}.ToJson(), R"({"type":4,"value":-0.75})"},
      {"equipment", sword.ToJson(),
       R"({"itemId":"sword_iron","count":2,"affixes":[{"affixId":"a1","targetStat":3,)"
       R"("modType":1,"value":12.5,"tier":2}],"traitAffixes":[{"affixId":"t1",)"
       R"("traitId":"trait_fury"}]})"},
      {"building", BuildingSaveData{"forge", 3, false}.ToJson(),
       R"({"buildingId":"forge","currentLevel":3,"isUnlocked":false})"},
      {"progress", GameProgressSaveData{250, 3, true}.ToJson(),
       R"({"bestExtractedBagValue":250,"blackMarketMapEntriesSinceAutoRefresh":3,)"
       R"("blackMarketHasUnviewedAutoRefresh":true})"},
      {"account", SaveAccountData::ForAccount(" zelv ", " 42 ").ToJson(),
       R"({"provider":"zelv","userId":"42","bindingHash":)"
       R"("fa4ea8c92c8d9fc303310437c2d151b307c65dc712c6279650dd349783dc8f1c"})"},
      {"active party", party.ToJson(),
       R"({"activePartySize":2,"activePartyCharacterIds":["hero_01","hero_02"]})"},
      {"collected material", CollectedMaterialSaveData{"brick_gold", 2}.ToJson(),
       R"({"itemId":"brick_gold","level":2})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eng::JsonDumpCompact(c.json), c.text) << c.name;
  }
}

TEST(GameSaveData, OlderLayoutReadsMissingKeysAsDefaults) {
  // A file from before the collected materials were saved, with further keys left out.
  const std::string older =
      R"({"saveVersion":1,"account":{"provider":"zelv","userId":"42"},)"
      R"("resources":[{"type":0,"amount":70}],)"
      R"("characters":[{"characterId":"hero_01","level":5,"equipments":[{"itemId":"sword",)"
      R"("affixes":[{"affixId":"a","value":2.5}]}]}],)"
      R"("inventory":{"equipmentPages":[{"items":[{"itemId":"helmet"}]}]},)"
      R"("buildings":[{"buildingId":"forge"}],"progress":{"bestExtractedBagValue":9},)"
      R"("someFutureKey":{"ignored":true}})";
  // Keys are missing at several depths here: at the top level, inside a character, inside an affix
  // and inside a page. The unknown key at the end must be skipped without an error.
  auto parsed = GameSaveData::Parse(older);
  ASSERT_TRUE(parsed);
  const GameSaveData& data = *parsed;
  EXPECT_EQ(data.saveTimeUtc, "");
  EXPECT_EQ(data.account.provider, "zelv");
  // The hash stays empty when the text lacks it. Parsing does not compute it from the provider and
  // user id that are present.
  EXPECT_EQ(data.account.bindingHash, "");
  ASSERT_EQ(data.characters.size(), 1u);
  const CharacterSaveData& hero = data.characters[0];
  EXPECT_EQ(hero.level, 5);
  EXPECT_EQ(hero.experienceToNextLevel, 100);
  EXPECT_TRUE(hero.isAlive);
  EXPECT_TRUE(hero.teamSkills.empty());
  ASSERT_EQ(hero.equipments.size(), 1u);
  EXPECT_EQ(hero.equipments[0].count, 1);
  EXPECT_EQ(hero.equipments[0].affixes.at(0).tier, 1);
  EXPECT_EQ(hero.equipments[0].affixes.at(0).value, 2.5f);
  EXPECT_EQ(data.activeParty.activePartySize, 4);
  // The inventory object is present but has no bag, so the default has to be applied at this level
  // and not just for a missing inventory.
  EXPECT_EQ(data.inventory.bag, InventoryPageSaveData{});
  const InventoryPageSaveData& page = data.inventory.equipmentPages.at(0);
  EXPECT_EQ(page.width, 1);
  EXPECT_EQ(page.height, 1);
  EXPECT_EQ(page.items.at(0).count, 1);
  EXPECT_FALSE(page.items.at(0).rotated);
  // A missing key takes the field's own default, here true, and not a general zero or false.
  EXPECT_TRUE(data.buildings.at(0).isUnlocked);
  EXPECT_EQ(data.buildings.at(0).currentLevel, 0);
  EXPECT_EQ(data.progress.bestExtractedBagValue, 9);
  EXPECT_FALSE(data.progress.blackMarketHasUnviewedAutoRefresh);
  EXPECT_TRUE(data.collectedBuildingMaterials.empty());
}

TEST(GameSaveData, NullValuesKeepDefaults) {
  auto parsed = GameSaveData::Parse(
      R"({"account":null,"characters":[{"characterId":null,"level":null}],"progress":null,)"
      R"("activeParty":{"activePartyCharacterIds":["a",null]}})");
  ASSERT_TRUE(parsed);
  // Null is treated like a missing key, whether it stands for a whole object or, as in the
  // character below, for a single value.
  EXPECT_EQ(parsed->account, SaveAccountData{});
  EXPECT_EQ(parsed->characters.at(0), CharacterSaveData{});
  // A null inside the id list becomes an empty string and keeps its position, so the list still
  // has two entries.
  EXPECT_EQ(parsed->activeParty.activePartyCharacterIds, (std::vector<std::string>{"a", ""}));
}

TEST(GameSaveData, BlankTextOrNullHoldsNoRecord) {
  // These inputs give an empty optional rather than an exception, so a caller can tell that
  // nothing was stored from text that is damaged.
  for (const char* text : {"", "   ", "\n", "null", " null "}) {
    EXPECT_FALSE(GameSaveData::Parse(text).has_value()) << '"' << text << '"';
  }
}

TEST(GameSaveData, MalformedTextOrWrongTypesThrowNamingTheKey) {
  struct Case {
    const char* text;
    const char* keyOrFragment;
  };
  // The later rows expect the path to the bad value, with array indexes counted from zero: in the
  // second character the path begins with characters[1]. Types are not converted, so 1 is no
  // boolean and 1.5 is no integer. The last row holds 2^32 = 4294967296, one more than 32 bits can
  // represent, and must be refused rather than wrapped to 0.
  const Case cases[] = {
      {"{", "not valid JSON"},
      {R"({"saveVersion":1,})", "not valid JSON"},
      {"[1,2]", "not a JSON object"},
      {"42", "not a JSON object"},
      {R"({"account":5})", "account"},
      {R"({"characters":{"level":1}})", "characters"},
      {R"({"characters":[{"level":"high"}]})", "characters[0].level"},
      {R"({"characters":[{},{"currentHealth":"full"}]})", "characters[1].currentHealth"},
      {R"({"inventory":{"bag":{"items":[{"rotated":1}]}}})", "inventory.bag.items[0].rotated"},
      {R"({"resources":[{"amount":1.5}]})", "resources[0].amount"},
      {R"({"progress":{"bestExtractedBagValue":4294967296}})", "progress.bestExtractedBagValue"},
  };
  for (const Case& c : cases) {
    try {
      // The result is dropped because only the exception matters. Returning normally reaches
      // ADD_FAILURE, and an exception of another type passes the catch and fails the test.
      GameSaveData::Parse(c.text);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const eng::JsonError& e) {
      EXPECT_NE(std::string(e.what()).find(c.keyOrFragment), std::string::npos)
          << c.text << " -> " << e.what();
    }
  }
}

TEST(GameSaveData, FloatsReadBackToTheSameFloat) {
  // The list covers the smallest subnormal, both ends of the finite range and both zeros. The
  // literal 16777217 is 2^24 + 1, which a float cannot hold, so it is already 16777216 when the
  // test begins.
  const float values[] = {0.1f,    1.0f / 3.0f, std::numeric_limits<float>::denorm_min(),
                          FLT_MAX, -FLT_MAX,    FLT_MIN,
                          -0.0f,   0.0f,        123456.789f,
                          1e-7f,   16777217.0f, -2.5e-38f};
  for (float value : values) {
    AffixSaveData affix;
    affix.value = value;
    std::string text = eng::JsonDumpCompact(affix.ToJson());
    AffixSaveData back = AffixSaveData::FromJson(eng::Json::parse(text));
    // An ordinary comparison would accept 0.0 for -0.0, while the bit patterns differ in the sign
    // bit.
    EXPECT_EQ(std::bit_cast<uint32_t>(back.value), std::bit_cast<uint32_t>(value)) << text;
  }
  // Shortest form: the file says what the player's number was.
  AffixSaveData affix;
  affix.value = 0.1f;
  // The comma after 0.1 is part of the check. Widening 0.1f straight to double would print as
  // 0.10000000149011612, which also starts with 0.1 but does not have a comma there.
  EXPECT_NE(eng::JsonDumpCompact(affix.ToJson()).find(R"("value":0.1,)"), std::string::npos);
}

// The double handed to the writer is the one nearest the float's shortest decimal (to_chars),
// for short decimals, the edges of binades, large and tiny values, and their negatives.
TEST(GameSaveData, FloatsAreWrittenAsTheirShortestDecimal) {
  std::vector<float> values = {
      0.0f,  -0.0f, 8388607.5f, 8388608.0f, 16777215.0f, 123456.789f,
      1e-7f, 1e-9f, 3.4e-5f,    FLT_MIN,    FLT_MAX,     std::numeric_limits<float>::denorm_min()};
  // Makes decimals with up to nine places: k = 25 with d = 3 gives 0.025. Every k up to 200 is
  // used, then every 37th, to limit the number of values.
  for (int d = 0; d <= 9; ++d)
    for (int k = 1; k <= 3000; k += (k < 200 ? 1 : 37))
      values.push_back(float(double(k) / std::pow(10.0, d)));
  // Takes each power of two with its nearest neighbour on either side. The gap between floats
  // doubles at such an edge: next to 1 it is 2^-24 below and 2^-23 above, so the search for the
  // shortest decimal has uneven room there.
  for (int e = -30; e <= 24; ++e) {
    const float edge = std::ldexp(1.0f, e);
    values.insert(values.end(), {edge, std::nextafter(edge, 0.0f), std::nextafter(edge, 1e30f)});
  }
  // The size is read once before the loop, because the vector grows with each pass and a fresh
  // size would never be reached.
  for (std::size_t i = 0, n = values.size(); i < n; ++i) values.push_back(-values[i]);
  for (float value : values) {
    char digits[64];
    // Without a precision argument, to_chars gives the shortest digits that read back to the same
    // float. For 0.1f that is 0.1, and reading it as a double gives the double nearest 0.1, not
    // the widened float.
    const auto printed = std::to_chars(digits, digits + sizeof(digits), value);
    double expected = 0;
    std::from_chars(digits, printed.ptr, expected);
    const double written = savejson::FloatValue(value, "value");
    EXPECT_EQ(std::bit_cast<uint64_t>(written), std::bit_cast<uint64_t>(expected))
        << std::string(digits, printed.ptr);
  }
}

// Floats written from their decimal digits give the text of the double FloatValue hands the
// writer, to the byte: short decimals of every length, values whose double the writer prints with
// seventeen digits, binade edges, a spread of random floats, signs and zeros.
TEST(GameSaveData, FloatsWrittenFromTheirDigitsMatchTheirDoubles) {
  std::vector<float> values = {0.0f,
                               -0.0f,
                               0.02133f,
                               0.010103f,
                               0.0078772f,
                               4.91e-6f,
                               8388607.5f,
                               8388608.0f,
                               123456.789f,
                               1e-7f,
                               FLT_MAX,
                               FLT_MIN,
                               std::numeric_limits<float>::denorm_min()};
  for (int d = 0; d <= 9; ++d)
    for (int k = 1; k <= 30000; k += (k < 300 ? 1 : 97))
      values.push_back(float(double(k) / std::pow(10.0, d)));
  for (int e = -30; e <= 24; ++e) {
    const float edge = std::ldexp(1.0f, e);
    values.insert(values.end(), {edge, std::nextafter(edge, 0.0f), std::nextafter(edge, 1e30f)});
  }
  // The fixed seed repeats the same random sequence on each run, so a failing value turns up
  // again.
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    // Uniform in magnitude between 1e-4 and 1e6, and over every bit pattern.
    values.push_back(float(std::pow(10.0, std::uniform_real_distribution<double>(-4, 6)(random))));
    // Any 32-bit pattern is a float, but those with all exponent bits set, one in 256, are
    // infinity or NaN. They are left out because they are written as zero with a warning.
    const float any = std::bit_cast<float>(std::uint32_t(random()));
    if (std::isfinite(any)) values.push_back(any);
  }
  for (std::size_t i = 0, n = values.size(); i < n; ++i) values.push_back(-values[i]);
  for (float value : values) {
    // Both routes write the same one-field object, one through the double from FloatValue and one
    // through WriteFloat. Each writer goes out of scope before the strings are compared.
    std::string viaDouble, viaDigits;
    {
      eng::JsonWriter writer(viaDouble);
      writer.BeginObject().Field("v", savejson::FloatValue(value, "v")).EndObject();
    }
    {
      eng::JsonWriter writer(viaDigits);
      writer.BeginObject();
      savejson::WriteFloat(writer, "v", value);
      writer.EndObject();
    }
    // Stops at the first mismatch instead of reporting thousands, and prints the float's bits as
    // an integer so the value can be rebuilt exactly.
    ASSERT_EQ(viaDigits, viaDouble) << std::bit_cast<std::uint32_t>(value);
  }
}

TEST(GameSaveData, NonFiniteFloatsAreWrittenAsZeroWithAWarning) {
  // The capture must exist before ToJson runs, since the warnings are raised during writing.
  eng::LogCapture log;
  CharacterSaveData hero;
  hero.currentHealth = std::numeric_limits<float>::quiet_NaN();
  hero.currentMana = -std::numeric_limits<float>::infinity();
  std::string text = eng::JsonDumpCompact(hero.ToJson());
  // JSON has no number for NaN or infinity. Negative infinity becomes plain 0.0, without keeping
  // its sign.
  EXPECT_NE(text.find(R"("currentHealth":0.0,"currentMana":0.0,)"), std::string::npos) << text;
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "currentHealth"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "currentMana"));
  CharacterSaveData back = CharacterSaveData::FromJson(eng::Json::parse(text));
  EXPECT_EQ(back.currentHealth, 0.0f);
}

TEST(GameSaveData, SaveTimeIsTheRoundTripUtcForm) {
  using namespace std::chrono;
  EXPECT_EQ(GameSaveData::FormatSaveTime(system_clock::time_point{}),
            "1970-01-01T00:00:00.0000000Z");
  // The sum is cast to the clock's own duration because a time_point does not convert implicitly
  // to a coarser one. The form has seven decimals, so 123456789 ns prints as .1234567. The
  // remaining 89 ns are cut off, where rounding would have given .1234568.
  auto time = sys_days{year{2026} / 12 / 26} + hours{2} + minutes{40} + seconds{16} +
              duration_cast<system_clock::duration>(nanoseconds{123456789});
  EXPECT_EQ(GameSaveData::FormatSaveTime(time), "2026-12-26T02:40:16.1234567Z");
}

}  // namespace
