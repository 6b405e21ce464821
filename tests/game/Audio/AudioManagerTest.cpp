/*
 * Tests the sound service on a fake audio device: its channels, volume rules, settings file, music
 * fades and the UI sounds that go through it. The fixture first points the persistent data path at
 * a test folder, then fills a catalog in memory, and Make wakes an AudioManager that reads both.
 * Effects compete for a fixed set of channels under a cooldown, a limit per id and a priority, so
 * the tests step time to tell these rules apart. UIAudio's suppress depth is shared by the whole
 * process and is brought back to zero after each test. The last two tests cover the bootstrap with
 * the shipped catalog and the catalog's lookup on its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/FakeAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/File.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "game/Audio/AudioBootstrap.h"
#include "game/Audio/AudioManager.h"
#include "game/Audio/UIAudio.h"
#include "support/EngineFixture.h"
#include "support/TestDir.h"

namespace {

using game::AudioCategory;
using game::AudioManager;
using game::AudioPlaybackPriority;
using game::UIAudio;

// A length of zero or less gives an entry without a clip, which is how the "silent" entry stands
// for a sound that is listed but has no audio.
std::shared_ptr<game::AudioEntry> Entry(
    const std::string& id, float length, AudioCategory category = AudioCategory::Sfx,
    AudioPlaybackPriority priority = AudioPlaybackPriority::Medium) {
  auto e = std::make_shared<game::AudioEntry>();
  e->id = id;
  e->clip = length > 0 ? eng::AudioClip::Create(id, length) : nullptr;
  e->category = category;
  e->priority = priority;
  return e;
}

class AudioManagerTest : public EngineFixture {
 protected:
  void SetUp() override {
    // Must come before a manager is made, because the manager loads its settings from this path
    // when it wakes. Otherwise a test would read and overwrite the settings in the normal data
    // folder.
    eng::Paths::SetPersistentDataPath(dataDir_.Path());
    catalog_ = std::make_shared<game::AudioCatalogSO>();
    // The order of the entries matters, as later tests index into the list: the five UI sounds
    // take 0 to 4, music is 5, silent is 6 and m1 is 7.
    for (const char* id :
         {"ui_click", "ui_open_panel", "ui_close_panel", "ui_drag_drop", "ui_drag_fail"})
      catalog_->entries.push_back(Entry(id, 0.2f, AudioCategory::Ui));
    catalog_->entries.push_back(
        Entry("music", 3.0f, AudioCategory::Bgm, AudioPlaybackPriority::High));
    catalog_->entries.push_back(Entry("silent", 0.0f));
    // Gives m1 to m7 lengths from 1.1 s to 1.7 s, so the one that ends soonest can be told by its
    // number.
    for (int i = 1; i <= 7; ++i)
      catalog_->entries.push_back(Entry("m" + std::to_string(i), 1.0f + 0.1f * float(i)));
    catalog_->entries.push_back(
        Entry("high", 0.5f, AudioCategory::Sfx, AudioPlaybackPriority::High));
  }
  // The suppress depth is static and would carry over into the next test if one ended early, so it
  // is unwound here. The data path is reset last, so the base teardown still runs against the test
  // folder.
  void TearDown() override {
    while (UIAudio::SuppressDepth() > 0) UIAudio::EndSuppress();
    EngineFixture::TearDown();
    eng::Paths::ResetPersistentDataPath();
  }

  AudioManager& Make(bool withCatalog = true) {
    auto& obj = GetScene().CreateObject("AudioManager");
    // The object stays inactive while the component is added, which delays its waking until the
    // catalog is in place. Activating it creates the sources and loads the settings, so the
    // returned manager is ready without a frame.
    obj.SetActive(false);
    auto& m = obj.AddComponent<AudioManager>();
    if (withCatalog) m.SetCatalog(catalog_);
    obj.SetActive(true);
    return m;
  }

  void WriteSettings(const std::string& text) {
    std::filesystem::create_directories(dataDir_ / "settings");
    // ASSERT_TRUE in a helper returns from the helper alone. After a failed write the calling test
    // goes on, already marked as failed.
    ASSERT_TRUE(eng::File::WriteAllText(AudioManager::SettingsPath(), text));
  }

  eng::Json ReadSettings(std::string* raw = nullptr) {
    // The file is read twice: as raw bytes, which keep the byte order mark that one test looks
    // for, and as text for the parser.
    eng::Bytes bytes;
    EXPECT_TRUE(eng::File::ReadAllBytes(AudioManager::SettingsPath(), bytes));
    if (raw) raw->assign(bytes.begin(), bytes.end());
    std::string text;
    EXPECT_TRUE(eng::File::ReadAllText(AudioManager::SettingsPath(), text));
    eng::Json json;
    EXPECT_TRUE(eng::JsonParse(text, json));
    return json;
  }

  eng::FakeAudioDevice& Fake() { return eng::FakeAudioDevice::Of(GetEngine()); }

  TestDir dataDir_{"audio-manager"};
  std::shared_ptr<game::AudioCatalogSO> catalog_;
};

TEST_F(AudioManagerTest, CreatesItsSourcesAsNamedChildren) {
  auto& m = Make();
  auto& t = m.GetTransform();
  // One music source plus six effect channels. The music source comes first, so child i is effect
  // channel i for 1 to 6.
  ASSERT_EQ(t.ChildCount(), 7);
  EXPECT_EQ(t.GetChild(0)->Name(), "BGM Source");
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(t.GetChild(i)->Name(), "SFX Source 0" + std::to_string(i));
  EXPECT_TRUE(m.BgmSource()->Loop());
  EXPECT_FALSE(m.BgmSource()->PlayOnAwake());
  EXPECT_EQ(m.Channels().size(), 6u);
  EXPECT_EQ(AudioManager::Instance(), &m);
}

TEST_F(AudioManagerTest, WiredSourcesAreKeptAndNumberingCountsOnFromThem) {
  auto& obj = GetScene().CreateObject("AudioManager");
  obj.SetActive(false);
  auto& wired = GetScene().CreateObject("Wired", obj).AddComponent<eng::AudioSource>();
  auto& gone = GetScene().CreateObject("Gone", obj).AddComponent<eng::AudioSource>();
  auto& existingBgm = GetScene().CreateObject("BGM Source", obj);
  auto& m = obj.AddComponent<AudioManager>();
  m.SetCatalog(catalog_);
  m.SetSfxChannelCount(2);
  m.SetSfxSources({eng::Ref<eng::AudioSource>(&wired), eng::Ref<eng::AudioSource>(&gone)});
  // Leaves a dead reference in the wired list. One living source remains for two wanted channels,
  // so the manager creates one more and names it 02, counting on from the source it kept.
  GetScene().DestroyImmediate(gone.GetGameObject());
  obj.SetActive(true);
  ASSERT_EQ(m.Channels().size(), 2u);
  EXPECT_EQ(m.Channels()[0].Source.Get(), &wired);
  EXPECT_EQ(m.Channels()[1].Source->Name(), "SFX Source 02");
  // The child had a matching name but no AudioSource. The manager takes it over instead of making
  // a second "BGM Source", and the component found on it is the one in use.
  EXPECT_EQ(m.BgmSource(), existingBgm.GetComponent<eng::AudioSource>());

  auto& other = GetScene().CreateObject("Second");
  other.SetActive(false);
  // The first manager must be gone before the second wakes, or the second would remove itself as a
  // duplicate.
  GetScene().DestroyImmediate(obj);
  auto& single = other.AddComponent<AudioManager>();
  single.SetCatalog(catalog_);
  // A channel count of 0 is raised to 1.
  single.SetSfxChannelCount(0);
  other.SetActive(true);
  EXPECT_EQ(single.Channels().size(), 1u);
}

TEST_F(AudioManagerTest, SettingsFileVariantsLoad) {
  struct Case {
    const char* name;
    std::string text;
    float master;
    bool muted, bgm, sfx;
    bool warns;
  };
  const Case cases[] = {
      {"no file", "", 1, false, true, true, false},
      {"switch keys absent", R"({"masterVolume":0.5,"bgmVolume":1,"sfxVolume":1,"muted":true})",
       0.5f, true, true, true, false},
      {"effects off", R"({"sfxEnabled":false,"bgmEnabled":true})", 1, false, true, false, false},
      {"escaped key names", R"({"bgm\u0045nabled":false,"sfx\u0045nabled":false})", 1, false, false,
       false, false},
      {"volume above one", "\xEF\xBB\xBF{\"masterVolume\":1.7}", 1, false, true, true, false},
      {"corrupt", "{\"masterVolume\":0.3,", 1, false, true, true, true},
      {"wrong type", R"({"masterVolume":"loud","sfxEnabled":false})", 1, false, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous row's file, so a row without text really starts without settings. The
    // log is cleared before Make, since loading happens there.
    std::filesystem::remove_all(dataDir_ / "settings");
    if (!c.text.empty()) WriteSettings(c.text);
    log_.Clear();
    auto& m = Make();
    EXPECT_FLOAT_EQ(m.MasterVolume(), c.master);
    EXPECT_EQ(m.IsMuted(), c.muted);
    EXPECT_EQ(m.IsBgmEnabled(), c.bgm);
    EXPECT_EQ(m.IsSfxEnabled(), c.sfx);
    EXPECT_EQ(
        log_.Contains(eng::LogLevel::Warning, "[AudioManager] Failed to load audio settings: "),
        c.warns);
    // Destroyed at once rather than at the end of a frame, so the manager of the next row is not a
    // duplicate.
    GetScene().DestroyImmediate(m.GetGameObject());
  }
}

TEST_F(AudioManagerTest, EverySetterRewritesTheWholeFileInKeyOrderWithAByteOrderMark) {
  // Starts from an unreadable file, so the manager falls back to defaults and the first setter
  // must replace the contents completely. The 1.4 is stored as 1.
  WriteSettings("garbage{");
  auto& m = Make();
  m.SetSfxVolume(1.4f);
  m.SetMasterVolume(0.25f);
  std::string raw;
  const eng::Json json = ReadSettings(&raw);
  EXPECT_EQ(raw.rfind("\xEF\xBB\xBF{\"masterVolume\":", 0), 0u);
  EXPECT_EQ(raw.find('\n'), std::string::npos);
  std::vector<std::string> keys;
  // Iteration has to follow the order in the file for this check to mean anything. Sorted by name,
  // bgmEnabled would come first.
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"masterVolume", "bgmVolume", "sfxVolume", "muted",
                                            "bgmEnabled", "sfxEnabled"}));
  EXPECT_FLOAT_EQ(json["masterVolume"].get<float>(), 0.25f);
  EXPECT_FLOAT_EQ(json["sfxVolume"].get<float>(), 1.0f);
  EXPECT_EQ(json["sfxEnabled"], true);
}

TEST_F(AudioManagerTest, AFailedSaveWarnsAndKeepsTheNewValues) {
  // A plain file where the settings folder should be.
  ASSERT_TRUE(eng::File::WriteAllText(dataDir_ / "settings", "in the way"));
  auto& m = Make();
  // Cleared after Make, so the warning found below comes from saving and not from loading.
  log_.Clear();
  m.SetMuted(true);
  EXPECT_TRUE(m.IsMuted());
  EXPECT_TRUE(
      log_.Contains(eng::LogLevel::Warning, "[AudioManager] Failed to save audio settings: "));
  EXPECT_FLOAT_EQ(m.VolumeFor(1.0f, AudioCategory::Ui), 0.0f);
}

TEST_F(AudioManagerTest, VolumeRule) {
  auto& m = Make();
  m.SetMasterVolume(0.5f);
  m.SetBgmVolume(0.8f);
  m.SetSfxVolume(0.4f);
  // The result is the sound's own volume, limited to 1, times master, times the category's volume.
  // Here 1 x 0.5 x 0.8 = 0.4; next, 2.0 counts as 1, giving 0.5 x 0.4 = 0.2, with UI sounds using
  // the effects volume; then 0.5 x 0.5 x 0.4 = 0.1.
  EXPECT_FLOAT_EQ(m.VolumeFor(1.0f, AudioCategory::Bgm), 0.4f);
  EXPECT_FLOAT_EQ(m.VolumeFor(2.0f, AudioCategory::Ui), 0.2f);
  EXPECT_FLOAT_EQ(m.VolumeFor(0.5f, AudioCategory::Sfx), 0.1f);
  m.SetBgmEnabled(false);
  EXPECT_FLOAT_EQ(m.VolumeFor(1.0f, AudioCategory::Bgm), 0.0f);
  EXPECT_FLOAT_EQ(m.VolumeFor(1.0f, AudioCategory::Sfx), 0.2f);
  m.SetMuted(true);
  EXPECT_FLOAT_EQ(m.VolumeFor(1.0f, AudioCategory::Sfx), 0.0f);
}

TEST_F(AudioManagerTest, CooldownAndConcurrencyLimitStarts) {
  auto& m = Make();
  EXPECT_TRUE(m.PlaySfx("m1"));
  EXPECT_FALSE(m.PlaySfx("m1"));  // within 0.05 s
  Step(0.06f);
  EXPECT_TRUE(m.PlaySfx("m1"));
  // Waits out the cooldown so that the refusal below can only come from the limit of two. Both
  // earlier sounds last 1.1 s and are still playing.
  Step(0.06f);
  EXPECT_FALSE(m.PlaySfx("m1"));  // two channels already hold it
  EXPECT_EQ(m.ActiveCount("m1"), 2);
  Fake().ForceStopAll();
  Step(0.06f);  // the frame frees the stopped channels
  EXPECT_EQ(m.ActiveCount("m1"), 0);
  EXPECT_TRUE(m.PlaySfx("m1"));
}

TEST_F(AudioManagerTest, ChannelsGoByPriorityAndTheSoonestEndingLowerOneIsTaken) {
  auto& m = Make();
  // Starting from m6 puts m1 in the last channel. The shortest remaining time and the first place
  // in the list then point to different channels, which shows that time decides.
  for (int i = 6; i >= 1; --i) EXPECT_TRUE(m.PlaySfx("m" + std::to_string(i)));
  EXPECT_FALSE(m.PlaySfx("m7"));  // equal priority: dropped
  // m1 has the shortest clip and sits in the last channel.
  EXPECT_TRUE(m.PlaySfx("high"));
  const auto& ch = m.Channels();
  EXPECT_EQ(ch[5].AudioId, "high");
  EXPECT_EQ(ch[5].Priority, AudioPlaybackPriority::High);
  EXPECT_EQ(m.ActiveCount("m1"), 0);
  EXPECT_FALSE(ch[5].Source->Clip()->Name() == "m1");

  // A tie on the remaining time goes to the first channel in list order.
  m.StopAllSfx();
  // The same ids are started again below, so the cooldown of 0.05 s has to pass first.
  Step(0.1f);
  // Gives m1 to m7 clips of equal length. The two-letter test on the id keeps "music" out.
  for (auto& e : catalog_->entries)
    if (e && e->id.size() == 2 && e->id[0] == 'm') e->clip = eng::AudioClip::Create(e->id, 1.0f);
  for (int i = 1; i <= 6; ++i) ASSERT_TRUE(m.PlaySfx("m" + std::to_string(i)));
  Step(0.1f);
  EXPECT_TRUE(m.PlaySfx("high"));
  EXPECT_EQ(m.Channels()[0].AudioId, "high");
}

TEST_F(AudioManagerTest, PitchZeroCountsAsAHundredTimesTheLength) {
  auto& m = Make();
  catalog_->entries[7]->randomizePitch = true;  // m1
  // A range from 0 to 0 leaves pitch 0 as the only possible pick, so the random choice has no
  // effect on the test.
  catalog_->entries[7]->pitchRange = {0, 0};
  ASSERT_TRUE(m.PlaySfx("m1"));
  // The pitch is held to at least 0.01 for this division, so 1.1 s becomes 110 s. No frame has run
  // yet, so the start time adds nothing. Five seconds later the channel is still taken, although
  // the clip is only 1.1 s long.
  EXPECT_FLOAT_EQ(m.Channels()[0].EndTime, 1.1f / 0.01f);
  StepFor(5.0f);
  EXPECT_EQ(m.Channels()[0].AudioId, "m1");
}

TEST_F(AudioManagerTest, RefusalsAndTheirWarnings) {
  auto& m = Make();
  log_.Clear();
  EXPECT_FALSE(m.PlaySfx("nope"));
  EXPECT_FALSE(m.PlaySfx("   "));
  EXPECT_FALSE(m.PlaySfx("silent"));
  EXPECT_FALSE(m.PlaySfx("music"));
  EXPECT_FALSE(m.PlaySfx("UI_CLICK"));  // ids are case-sensitive
  // The warnings are compared in call order. The blank id is reported with its three spaces, and a
  // music id is refused by PlaySfx even though it exists.
  EXPECT_EQ(log_.Texts(eng::LogLevel::Warning),
            (std::vector<std::string>{"[AudioManager] Audio id not found: nope",
                                      "[AudioManager] Audio id not found:    ",
                                      "[AudioManager] SFX clip is missing for id: silent",
                                      "[AudioManager] PlaySfx received BGM id: music",
                                      "[AudioManager] Audio id not found: UI_CLICK"}));
  m.SetLogMissingAudioIds(false);
  log_.Clear();
  EXPECT_FALSE(m.PlaySfx("nope"));
  EXPECT_EQ(log_.Count(eng::LogLevel::Warning), 0);
}

TEST_F(AudioManagerTest, SwitchingEffectsOffStopsThemAndSilencesUiSounds) {
  auto& m = Make();
  ASSERT_TRUE(m.PlaySfx("m1"));
  ASSERT_TRUE(m.PlayUi("ui_click"));
  m.SetSfxEnabled(false);
  for (const auto& c : m.Channels()) EXPECT_FALSE(c.IsBusy());
  EXPECT_TRUE(Fake().PlayingVoices().empty());
  log_.Clear();
  // Moves past the cooldown, so the click below is silenced by the switch and not by the cooldown
  // of the earlier ui_click. An empty log shows that this refusal is not worth a warning.
  Step(0.1f);
  UIAudio::PlayClick();
  EXPECT_TRUE(Fake().PlayingVoices().empty());
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(AudioManagerTest, UiSoundsHonourTheSuppressDepth) {
  Make();
  UIAudio::BeginSuppress();
  UIAudio::BeginSuppress();
  // Two begins and one end leave the depth at 1, which still suppresses. The extra end further
  // down must stop at 0, because a negative depth would upset the next begin.
  UIAudio::EndSuppress();
  UIAudio::PlayOpenPanel();
  EXPECT_TRUE(Fake().PlayLog().empty());
  UIAudio::EndSuppress();
  UIAudio::EndSuppress();  // already 0
  EXPECT_EQ(UIAudio::SuppressDepth(), 0);
  // No frame has passed since the suppressed attempt at the same sound, yet it plays. A suppressed
  // call therefore does not start the cooldown.
  UIAudio::PlayOpenPanel();
  UIAudio::PlayDragFail();
  EXPECT_EQ(Fake().PlayLog(), (std::vector<std::string>{"ui_open_panel", "ui_drag_fail"}));
}

TEST_F(AudioManagerTest, MusicFadesInAndOutOnUnscaledTime) {
  auto& m = Make();
  m.SetBgmVolume(0.5f);
  catalog_->entries[5]->volume = 0.8f;  // music
  ASSERT_TRUE(m.PlayBgm("music", 1.0f));
  EXPECT_EQ(m.CurrentBgmId(), "music");
  auto* bgm = m.BgmSource();
  EXPECT_TRUE(bgm->IsPlaying());
  EXPECT_TRUE(bgm->Loop());
  // Half of the one-second fade. The target is 0.8 x 0.5 = 0.4, so about 0.2 is expected; the
  // tolerance of 0.05 allows for one step of 0.1 s, worth 0.04.
  StepFor(0.5f, 0.1f);
  EXPECT_NEAR(bgm->Volume(), 0.4f * 0.5f, 0.05f);
  StepFor(0.7f, 0.1f);
  EXPECT_FLOAT_EQ(bgm->Volume(), 0.4f);
  EXPECT_FALSE(m.IsBgmRoutineRunning());
  // Asking for the music that is already playing counts as success but must not start a new fade,
  // or the volume would dip each time a screen asks for it.
  EXPECT_TRUE(m.PlayBgm("music", 1.0f));  // already playing: no change
  EXPECT_FALSE(m.IsBgmRoutineRunning());

  m.SetBgmEnabled(false);  // keeps playing, silent
  EXPECT_TRUE(bgm->IsPlaying());
  EXPECT_FLOAT_EQ(bgm->Volume(), 0.0f);
  m.SetBgmEnabled(true);
  EXPECT_FLOAT_EQ(bgm->Volume(), 0.4f);

  // A quarter of a second into the half-second fade the volume is near 0.2 and the source still
  // plays. Once the fade is over the source stops, the id is cleared and the base volume returns
  // from 0.8 to 1.
  m.StopBgm(0.5f);
  StepFor(0.25f, 0.05f);
  EXPECT_TRUE(bgm->IsPlaying());
  EXPECT_LT(bgm->Volume(), 0.3f);
  StepFor(0.5f, 0.05f);
  EXPECT_FALSE(bgm->IsPlaying());
  EXPECT_EQ(m.CurrentBgmId(), "");
  EXPECT_FLOAT_EQ(m.CurrentBgmBaseVolume(), 1.0f);
}

TEST_F(AudioManagerTest, BootstrapMakesOneServiceAndADuplicateRemovesItself) {
  game::AudioBootstrap::Install(GetScene());
  // The Build adds nothing itself; the manager is looked up after it because that is when the
  // installed bootstrap has had its chance to run.
  GetScene().Build([](eng::Scene&) {});
  auto* first = AudioManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name(), "AudioManager");
  auto& dup = GetScene().CreateObject("Copy");
  dup.AddComponent<AudioManager>();
  Step();
  EXPECT_EQ(AudioManager::Instance(), first);
  EXPECT_EQ(GetScene().FindAll<AudioManager>().size(), 1u);
  // The shipped catalog loads from the resources.
  std::shared_ptr<game::AudioEntry> e;
  ASSERT_TRUE(first->Catalog());
  EXPECT_TRUE(first->Catalog()->TryGetEntry("ui_click", e));
  ASSERT_TRUE(e->clip);
  EXPECT_NEAR(e->clip->Length(), 0.04f, 1e-3f);
  for (auto id : {UIAudio::Click, UIAudio::OpenPanel, UIAudio::ClosePanel, UIAudio::DragDrop,
                  UIAudio::DragFail})
    EXPECT_TRUE(first->Catalog()->TryGetEntry(id, e)) << id;
}

TEST(AudioCatalog, LookupSkipsBlankIdsAndLaterEntriesWin) {
  game::AudioCatalogSO catalog;
  // The list holds a null, a blank id and two entries for "a". The null is skipped, the blank id
  // cannot be found, and the later "a" wins, hence a length of 2.
  catalog.entries = {Entry("a", 1), nullptr, Entry(" ", 1), Entry("a", 2)};
  std::shared_ptr<game::AudioEntry> e;
  ASSERT_TRUE(catalog.TryGetEntry("a", e));
  EXPECT_FLOAT_EQ(e->clip->Length(), 2.0f);
  EXPECT_FALSE(catalog.TryGetEntry(" ", e));
  catalog.entries.push_back(Entry("b", 1));
  EXPECT_FALSE(catalog.TryGetEntry("b", e));  // not rebuilt until marked
  catalog.MarkDirty();
  EXPECT_TRUE(catalog.TryGetEntry("b", e));
}

}  // namespace
