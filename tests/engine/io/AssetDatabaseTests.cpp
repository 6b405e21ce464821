/*
 * Exercises the asset database end to end: JSON files go into a temporary folder, and the loaded
 * objects, error texts and log warnings are checked. Loading fills an asset in two passes: Read
 * takes plain fields and reference ids out of the JSON, then Resolve turns those ids into pointers
 * to loaded assets. The tests share the type names registered by the fixture and the folder from
 * WriteBase, whose six assets and file order the expected counts and lists depend on. Databases
 * are local to a test, so only the type registry carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/AssetDatabase.h"
#include "support/TestDir.h"

namespace {

using eng::AssetDatabase;
using eng::AssetReader;
using eng::AssetRef;
using eng::AssetResolver;
using eng::Json;

// The member initialiser is the value that stays when the JSON has no such key, so it doubles as
// the documented default.
struct Module : eng::Asset {
  float power = 1.5f;
  void Read(const Json&, AssetReader& reader) override { reader.Read("power", power); }
};

// Derives from Module so that the tests can look an asset up by its own type and by its base, and
// store it in a list of Module references.
struct ProjectileModule : Module {
  std::string style = "arrow";
  int count = 1;
  void Read(const Json& json, AssetReader& reader) override {
    // The base has to read its own keys too. Without this call power would stay at 1.5 and the
    // "power" key in the file would be reported as unread.
    Module::Read(json, reader);
    reader.Read("style", style);
    // A value below 1 is raised to 1 with a warning instead of failing the load: m.bolt is
    // authored with 0 and comes out as 1.
    reader.ReadAtLeast("count", count, 1);
  }
};

// A plain record, not an asset: it has no id or type of its own, and the asset that holds it must
// resolve its reference.
struct SkillConfig {
  // Writing struct here declares Skill in the surrounding namespace, so the record can hold a
  // reference before the type is defined below.
  AssetRef<struct Skill> definition;
  int level = 1;
};

// Covers two shapes of reference: a list, where null entries keep their place, and a link to the
// same type, which may form a cycle.
struct Skill : eng::Asset {
  std::string skillName = "Skill";
  int manaCost = 0;
  std::vector<AssetRef<Module>> modules;
  AssetRef<Skill> next;
  // References only take in their ids at this point. Fire names Ice, which sits in a later file,
  // so the pointer cannot be filled in until the files have been read.
  void Read(const Json&, AssetReader& reader) override {
    reader.Read("skillName", skillName);
    reader.Read("manaCost", manaCost);
    reader.Read("modules", modules);
    reader.Read("next", next);
  }
  void Resolve(AssetResolver& resolver) override {
    // The name passed along becomes the path in error texts. For a list the index is added, so a
    // bad second entry is reported as modules[1].
    resolver.Resolve(modules, "modules");
    resolver.Resolve(next, "next");
  }
};

// Lets the reader handle a SkillConfig, alone or in a vector. It is found through the namespace of
// its argument, so it must stay in the same namespace as the record.
void ReadJson(const Json& json, SkillConfig& config) {
  eng::JsonRead(json, "definition", config.definition);
  eng::JsonRead(json, "level", config.level);
}

struct Hero : eng::Asset {
  SkillConfig primary;
  void Read(const Json&, AssetReader& reader) override { reader.Read("primary", primary); }
  // The record has no Resolve, so its owner resolves the reference and spells out the dotted path
  // that an error should show.
  void Resolve(AssetResolver& resolver) override {
    resolver.Resolve(primary.definition, "primary.definition");
  }
};

// Used as a resource: its files carry no id, and it is fetched by path instead of being listed in
// the database.
struct Catalog : eng::Asset {
  std::vector<AssetRef<Skill>> skills;
  float volume = 1.0f;
  void Read(const Json&, AssetReader& reader) override {
    reader.Read("skills", skills);
    reader.Read("volume", volume);
  }
  void Resolve(AssetResolver& resolver) override { resolver.Resolve(skills, "skills"); }
};

// Reads keys every way a loader can: nested records, lists of them, a value copied out whole, a
// string map, a key looked at before reading and one consumed by hand.
struct Loot : eng::Asset {
  // A misspelt key inside this record must be reported with the full path, as in primary.levl.
  SkillConfig primary;
  std::vector<SkillConfig> drops;
  // Copying a whole value counts all that lies under it as read, so an odd key inside extra gives
  // no warning.
  Json extra;
  std::map<std::string, int> weights;
  std::string mode;
  void Read(const Json& json, AssetReader& reader) override {
    reader.Read("primary", primary);
    reader.Read("drops", drops);
    reader.Read("extra", extra);
    reader.Read("weights", weights);
    // Looking a key up with Find is enough to count it as read; no Read call for "mode" is needed
    // to keep it out of the warnings.
    if (const Json* value = reader.Find("mode"); value && value->is_string()) {
      mode = value->get<std::string>();
    }
    // Asking the raw JSON leaves no trace in the reader, so the key has to be marked by hand or it
    // would be warned about.
    if (json.contains("note")) reader.MarkRead("note");
  }
};

class AssetDatabaseTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The names must match the "type" values in the
  // JSON below, and registration has to come before any load, because the loader creates objects
  // by these names.
  static void SetUpTestSuite() {
    AssetDatabase::RegisterType<Module>("Module");
    AssetDatabase::RegisterType<ProjectileModule>("ProjectileModule");
    AssetDatabase::RegisterType<Skill>("Skill");
    AssetDatabase::RegisterType<Hero>("Hero");
    AssetDatabase::RegisterType<Catalog>("Catalog");
    AssetDatabase::RegisterType<Loot>("Loot");
  }

  // Keeps the expected clamp warnings of the base folder out of the test output.
  eng::LogCapture quiet_;

  // A small valid content folder.
  void WriteBase(const TestDir& dir) {
    // The array order is the order in which All returns these three. m.arrow leaves out style to
    // show the default, and m.bolt has a count of 0 to set off the clamp.
    dir.Write("Modules/modules.json", R"([
      {"type": "Module", "id": "m.plain"},
      {"type": "ProjectileModule", "id": "m.arrow", "power": 2.5, "count": 3},
      {"type": "ProjectileModule", "id": "m.bolt", "style": "bolt", "count": 0}
    ])");
    // The null between two ids checks that an empty entry keeps its slot.
    dir.Write("Skills/fire.json", R"({"type": "Skill", "id": "Fire", "skillName": "火球",
      "manaCost": 20, "modules": ["m.arrow", null, "m.plain"], "next": "Ice"})");
    // Points back at Fire, closing a cycle of two.
    dir.Write("Skills/ice.json", R"({"type": "Skill", "id": "Ice", "next": "Fire"})");
    dir.Write("hero.json", R"({"type": "Hero", "id": "hero", "primary": {"definition": "Fire"}})");
    // Not assets: string tables and resources are loaded elsewhere.
    dir.Write("Localization/Items.json", R"({"a": "b"})");
    // There is no id here: a resource goes by its path under Resources without the extension, so
    // this one is Audio/Catalog.
    dir.Write("Resources/Audio/Catalog.json",
              R"({"type": "Catalog", "skills": ["Ice", "Fire"], "volume": 0.5})");
  }
};

TEST_F(AssetDatabaseTest, LoadsPolymorphicAssetsWithDefaults) {
  TestDir dir;
  WriteBase(dir);
  AssetDatabase db;
  std::string error;
  eng::LogCapture log;
  ASSERT_TRUE(db.LoadFolder(dir.Path(), &error)) << error;
  // Three modules, two skills and one hero. The files under Localization and Resources do not
  // count.
  EXPECT_EQ(db.Count(), 6u);

  auto arrow = db.Get<ProjectileModule>("m.arrow");
  ASSERT_TRUE(arrow);
  // 2.5 has an exact binary form, so comparing floats for equality is sound here.
  EXPECT_EQ(arrow->power, 2.5f);
  EXPECT_EQ(arrow->style, "arrow") << "absent key keeps the default";
  EXPECT_EQ(arrow->count, 3);
  EXPECT_EQ(arrow->type, "ProjectileModule");
  EXPECT_EQ(arrow->sourceFile, "Modules/modules.json");
  EXPECT_EQ(db.Get<ProjectileModule>("m.bolt")->count, 1) << "authored minimum applied";
  // Positions count from zero, so [2] is m.bolt, the third element of the array.
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Modules/modules.json: [2].count"));

  EXPECT_TRUE(db.Get<Module>("m.arrow")) << "subclass matches a base query";
  EXPECT_FALSE(db.Get<ProjectileModule>("m.plain")) << "base does not match a subclass query";
  EXPECT_FALSE(db.Get<Skill>("m.arrow"));
  EXPECT_FALSE(db.Get<Module>("M.ARROW")) << "ids are exact";
  EXPECT_FALSE(db.Get<Module>("nothing"));

  std::vector<std::string> ids;
  for (const auto& m : db.All<Module>()) ids.push_back(m->id);
  EXPECT_EQ(ids, (std::vector<std::string>{"m.plain", "m.arrow", "m.bolt"}));
  ids.clear();
  for (const auto& m : db.All<eng::Asset>()) ids.push_back(m->id);
  // Modules/ and Skills/ come before hero.json because uppercase letters sort before lowercase
  // ones in byte order.
  EXPECT_EQ(ids, (std::vector<std::string>{"m.plain", "m.arrow", "m.bolt", "Fire", "Ice", "hero"}))
      << "file path order, then position";
}

TEST_F(AssetDatabaseTest, ResolvesReferencesKeepingNullEntries) {
  TestDir dir;
  WriteBase(dir);
  AssetDatabase db;
  ASSERT_TRUE(db.LoadFolder(dir.Path()));
  auto fire = db.Get<Skill>("Fire");
  auto ice = db.Get<Skill>("Ice");
  ASSERT_TRUE(fire && ice);
  EXPECT_EQ(fire->skillName, "火球");
  ASSERT_EQ(fire->modules.size(), 3u);
  // Compares identity, not content: a copy with equal fields would fail.
  EXPECT_EQ(fire->modules[0].get(), db.Get<Module>("m.arrow")) << "one shared object per asset";
  EXPECT_FALSE(fire->modules[1]);
  // Having no id marks this as an intended gap. An id that matches nothing makes the load fail
  // instead.
  EXPECT_FALSE(fire->modules[1].HasId());
  EXPECT_EQ(fire->modules[2].get(), db.Get<Module>("m.plain"));
  EXPECT_EQ(fire->next.get(), ice);
  EXPECT_EQ(ice->next.get(), fire) << "cycles are fine";
  EXPECT_EQ(db.Get<Hero>("hero")->primary.definition.get(), fire) << "references in nested records";
}

// Loads a folder with one good and one bad file on top of the base content. The whole load must be
// dropped, not just the bad file.
TEST_F(AssetDatabaseTest, ErrorsNameFileAndKeyAndChangeNothing) {
  struct Case {
    const char* name;
    const char* file;
    const char* text;
    // All fragments must occur in the error. The duplicate of a loaded asset uses two, to check
    // that both the refused file and the earlier owner of the id are named.
    std::vector<std::string> fragments;
  };
  // A file holding a single object gives the key alone, as in "id:", while an array puts the
  // position in front, as in "[1].id:". The malformed text has a line break before its mistake, so
  // the reported line must be 2.
  const std::vector<Case> cases = {
      {"malformed",
       "bad.json",
       "{\"type\": \"Skill\",\n \"id\": \"X\",,}",
       {"bad.json: line 2, column "}},
      {"unknown type",
       "bad.json",
       R"([{"type": "Skill", "id": "X"}, {"type": "Nope", "id": "Y"}])",
       {"bad.json: [1].type: unknown asset type 'Nope'"}},
      {"missing type", "bad.json", R"({"id": "X"})", {"bad.json: type: missing asset type"}},
      {"missing id", "bad.json", R"({"type": "Skill"})", {"bad.json: id: missing asset id"}},
      {"id not a string", "bad.json", R"({"type": "Skill", "id": 4})", {"bad.json: id: "}},
      {"duplicate in one load",
       "bad.json",
       R"([{"type": "Skill", "id": "X"}, {"type": "Skill", "id": "X"}])",
       {"bad.json: [1].id: duplicate asset id 'X'"}},
      {"duplicate of a loaded one",
       "bad.json",
       R"({"type": "Skill", "id": "Fire"})",
       {"bad.json: id: duplicate asset id 'Fire'", "Skills/fire.json"}},
      {"dangling reference",
       "sub/bad.json",
       R"({"type": "Skill", "id": "X", "modules": ["m.arrow", "m.gone"]})",
       {"sub/bad.json: modules[1]: unknown asset id 'm.gone'"}},
      {"wrong reference type",
       "bad.json",
       R"([{"type": "Skill", "id": "X", "next": "m.arrow"}])",
       {"bad.json: [0].next: asset 'm.arrow' is a ProjectileModule, not a Skill"}},
      {"nested dangling reference",
       "bad.json",
       R"({"type": "Hero", "id": "H", "primary": {"definition": "Zap"}})",
       {"bad.json: primary.definition: unknown asset id 'Zap'"}},
      {"wrong field type",
       "bad.json",
       R"([{"type": "Skill", "id": "X", "manaCost": "lots"}])",
       {"bad.json: [0].manaCost: expected an integer"}},
      {"reference not a string",
       "bad.json",
       R"({"type": "Skill", "id": "X", "modules": [3]})",
       {"bad.json: modules[0]: expected an asset id"}},
      {"not an object",
       "bad.json",
       R"([{"type": "Skill", "id": "X"}, 5])",
       {"bad.json: [1]: expected an asset object"}},
  };
  for (const auto& c : cases) {
    // Folders and database are new for each case, so nothing left by one can hide a fault in the
    // next.
    TestDir base;
    WriteBase(base);
    AssetDatabase db;
    ASSERT_TRUE(db.LoadFolder(base.Path()));

    TestDir more;
    // Valid by itself, with a reference that the base content satisfies. Its absence afterwards
    // shows that a load is all or nothing.
    more.Write("good.json", R"({"type": "Skill", "id": "Good", "next": "Fire"})");
    more.Write(c.file, c.text);
    std::string error;
    EXPECT_FALSE(db.LoadFolder(more.Path(), &error)) << c.name;
    for (const auto& fragment : c.fragments) {
      EXPECT_NE(error.find(fragment), std::string::npos) << c.name << ": " << error;
    }
    EXPECT_EQ(db.Count(), 6u) << c.name;
    EXPECT_FALSE(db.Contains("Good")) << c.name;
    EXPECT_FALSE(db.Contains("X")) << c.name;
    // Links between assets that were already loaded must survive the failed attempt.
    EXPECT_EQ(db.Get<Skill>("Fire")->next.get(), db.Get<Skill>("Ice")) << c.name;
    // A failed load must not move the root away from the folder that loaded before.
    EXPECT_EQ(db.RootFolder(), base.Path()) << c.name;
  }
}

TEST_F(AssetDatabaseTest, LoadAddsToEarlierContentAndAddIsExact) {
  TestDir dir;
  WriteBase(dir);
  AssetDatabase db;
  // Assets built in code share one set of ids with those read from files.
  auto manual = std::make_shared<Module>();
  manual->id = "m.manual";
  ASSERT_TRUE(db.Add(manual));
  EXPECT_EQ(manual->type, "Module") << "registered name filled in";
  EXPECT_FALSE(db.Add(std::make_shared<Module>())) << "no id";
  auto twin = std::make_shared<Module>();
  twin->id = "m.manual";
  // A taken id is refused even for the same class, and the first object stays: the reference below
  // must still lead to manual.
  EXPECT_FALSE(db.Add(twin));

  // The reference is to the asset added by hand, so loading must resolve against what the database
  // already holds as well as its new files.
  dir.Write("extra.json", R"({"type": "Skill", "id": "Uses", "modules": ["m.manual"]})");
  ASSERT_TRUE(db.LoadFolder(dir.Path()));
  EXPECT_EQ(db.Get<Skill>("Uses")->modules[0].get(), manual);
  db.Clear();
  EXPECT_EQ(db.Count(), 0u);
  EXPECT_FALSE(db.Contains("Fire"));

  std::string error;
  EXPECT_FALSE(db.LoadFolder(dir / "missing", &error));
  EXPECT_NE(error.find("missing"), std::string::npos);
}

TEST_F(AssetDatabaseTest, LoadResourceReadsByPathAndResolvesAgainstTheDatabase) {
  TestDir dir;
  WriteBase(dir);
  // Both faulty files lie under Resources, so LoadFolder passes over them and still succeeds.
  // Their errors appear only when they are asked for.
  dir.Write("Resources/Broken.json", R"({"type": "Catalog", "skills": ["Gone"]})");
  dir.Write("Resources/Wrong.json", R"({"type": "Skill"})");
  AssetDatabase db;
  ASSERT_TRUE(db.LoadFolder(dir.Path()));
  EXPECT_FALSE(db.Contains("Audio/Catalog")) << "resources are not database assets";

  std::string error;
  // The folder has to be loaded first, since the skills named by the catalog are looked up in the
  // database.
  auto catalog = db.LoadResource<Catalog>("Audio/Catalog", &error);
  ASSERT_TRUE(catalog) << error;
  EXPECT_EQ(catalog->volume, 0.5f);
  ASSERT_EQ(catalog->skills.size(), 2u);
  EXPECT_EQ(catalog->skills[0].get(), db.Get<Skill>("Ice"));
  EXPECT_EQ(catalog->id, "Audio/Catalog");

  struct Case {
    const char* path;
    const char* fragment;
  };
  // The last two are refused for the form of the path, not because a file is missing: ../hero
  // would lead to hero.json, which does exist.
  for (const Case& c :
       {Case{"Broken", "Resources/Broken.json: skills[0]: unknown asset id 'Gone'"},
        Case{"Wrong", "Resources/Wrong.json: type: resource is a Skill, not a Catalog"},
        Case{"Missing", "Resources/Missing.json"}, Case{"../hero", "not a resource path"},
        Case{"/etc/passwd", "not a resource path"}}) {
    // Without this, text left by an earlier case could satisfy the search below.
    error.clear();
    EXPECT_FALSE(db.LoadResource<Catalog>(c.path, &error)) << c.path;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.path << ": " << error;
  }
}

TEST_F(AssetDatabaseTest, KeysThatNothingReadsAreWarnedAboutWithFileAndPath) {
  TestDir dir;
  WriteBase(dir);
  // The first entry uses keys that are all consumed and must stay silent. The second has three
  // keys to report, at the top level, in a record and in a list element, plus extra.levl, which
  // must not be reported.
  dir.Write("loot.json", R"([
    {"type": "Loot", "id": "clean", "primary": {"definition": "Fire", "level": 2},
     "drops": [{"level": 1}], "extra": {"anything": 1}, "weights": {"a": 1}, "mode": "x",
     "note": "authors' remark"},
    {"type": "Loot", "id": "typos", "primry": {"level": 2}, "primary": {"levl": 2},
     "drops": [{"level": 1}, {"definition": "Ice", "lvel": 3}], "extra": {"levl": 1}}
  ])");
  dir.Write("Resources/Typo.json", R"({"type": "Catalog", "volme": 0.5})");
  AssetDatabase db;
  std::string error;
  eng::LogCapture log;
  ASSERT_TRUE(db.LoadFolder(dir.Path(), &error)) << error;  // warnings, not errors
  ASSERT_TRUE(db.LoadResource<Catalog>("Typo", &error)) << error;
  std::vector<std::string> unread;  // the base folder also warns about a clamped count
  for (const auto& text : log.Texts(eng::LogLevel::Warning)) {
    if (text.ends_with("unread key")) unread.push_back(text);
  }
  // The whole list is compared, so the order counts, and so does the silence about the first
  // entry.
  EXPECT_EQ(unread, (std::vector<std::string>{"loot.json: [1].primry: unread key",
                                              "loot.json: [1].primary.levl: unread key",
                                              "loot.json: [1].drops[1].lvel: unread key",
                                              "Resources/Typo.json: volme: unread key"}));
}

TEST_F(AssetDatabaseTest, RegisteringANameForAnotherClassIsRefused) {
  eng::LogCapture log;
  // Repeating a pair that is already registered is accepted, so registration may run more than
  // once.
  EXPECT_TRUE(AssetDatabase::RegisterType<Skill>("Skill"));
  EXPECT_FALSE(AssetDatabase::RegisterType<Module>("Skill"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Skill"));
  // The refused call must leave the earlier entry in place. The registry is shared, so a replaced
  // one would also break other tests that load skills.
  EXPECT_TRUE(std::dynamic_pointer_cast<Skill>(eng::AssetTypes::Create("Skill")));
}

}  // namespace
