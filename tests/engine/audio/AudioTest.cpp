/*
 * Checks audio clips and the sources that play them against a fake device, so no sound hardware is
 * involved. Clip tests load real or hand-built WAV and OGG files and look at the length or the
 * error that comes back. Source tests make a component in the fixture's scene, start it, step the
 * engine by fixed times and then compare the source's own state with the voices and play log the
 * device holds. Time moves only through those steps, so what is playing depends on the order of
 * play, step and stop calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/FakeAudioDevice.h"
#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"
#include "support/TestDir.h"

namespace {

TEST(AudioClipFiles, LengthComesFromTheFileHeader) {
  std::string error;
  auto click = eng::AudioClip::Load("Audio/ui_click.wav", &error);
  ASSERT_TRUE(click) << error;
  EXPECT_EQ(click->Name(), "ui_click");
  EXPECT_EQ(click->Frequency(), 22050);
  EXPECT_NEAR(click->Length(), 0.04f, 1e-3f);
  EXPECT_EQ(eng::AudioClip::Load("Audio/ui_click.wav"), click);  // cached
  auto music = eng::AudioClip::Load("Audio/bgm_base_loop.wav", &error);
  ASSERT_TRUE(music) << error;
  EXPECT_NEAR(music->Length(), 4.0f, 1e-3f);
}

TEST(AudioClipFiles, MissingOrBrokenFilesGiveAnError) {
  const TestDir folder("audio-clip");
  const std::string& dir = folder.Path();
  {
    // The explicit length keeps the zero bytes, which would otherwise end the string after five
    // characters. These 16 bytes stop right after a chunk's name, before its size. Each temporary
    // stream closes at the end of its statement, so the files are complete before they are loaded.
    std::ofstream(dir + "/broken.wav", std::ios::binary)
        << std::string("RIFF\x10\0\0\0WAVEjunk", 16);
    std::ofstream(dir + "/broken.ogg", std::ios::binary) << "OggS but not really";
    // A chunk size that wrapped the step to the next chunk to zero once looped for ever.
    std::ofstream(dir + "/wrapping.wav", std::ios::binary)
        << std::string("RIFF\x10\0\0\0WAVEjunk\xf8\xff\xff\xff", 20);
  }
  struct Case {
    std::string path;
    const char* fragment;
  };
  // In wrapping.wav the little-endian size is 0xFFFFFFF8; adding the 8-byte chunk header gives
  // 2^32, which is 0 in 32 bits.
  const Case cases[] = {
      {dir + "/none.wav", "cannot open"},
      {dir + "/broken.wav", "malformed WAV"},
      {dir + "/broken.ogg", "not an OGG"},
      {dir + "/wrapping.wav", "malformed WAV"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(eng::AudioClip::Load(c.path, &error), nullptr) << c.path;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

TEST(AudioClipFiles, OggLengthFromTheLastGranule) {
  // A minimal stream: an identification header page and a last page with granule 44100.
  std::string page1 = std::string("OggS\0\x02", 6) + std::string(8, '\0') + std::string(12, '\0');
  page1 += std::string("\x01", 1);  // one segment
  page1 += std::string("\x1e", 1);  // of 30 bytes
  std::string id = std::string("\x01vorbis", 7) + std::string(4, '\0') + std::string("\x02", 1);
  id += std::string("\x44\xac\0\0", 4);  // 44100 Hz
  // The fields so far take 16 bytes, so 14 zeros fill the packet to the 30 declared in the segment
  // table. The fields must not outgrow 30, or the unsigned subtraction wraps.
  id += std::string(30 - id.size(), '\0');
  std::string last = std::string("OggS\0\x04", 6);
  // The granule is a 64-bit little-endian sample position: 0xAC44 is 44100, and 44100 samples at
  // 44100 Hz make the expected 1.0 s. The 13 zeros complete the 27-byte page header with no
  // segments.
  last += std::string("\x44\xac\0\0\0\0\0\0", 8) + std::string(13, '\0');
  const TestDir folder("audio-clip");
  const std::string path = folder / "one_second.ogg";
  std::ofstream(path, std::ios::binary) << page1 << id << last;
  std::string error;
  auto clip = eng::AudioClip::Load(path, &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
}

class AudioSources : public EngineFixture {
 protected:
  // Every call adds another object, so a test that needs one source must keep the reference.
  eng::AudioSource& Source() {
    auto& obj = GetScene().CreateObject("Speaker");
    return obj.AddComponent<eng::AudioSource>();
  }
  eng::FakeAudioDevice& Fake() { return eng::FakeAudioDevice::Of(GetEngine()); }
};

TEST_F(AudioSources, PlaysForLengthOverPitchInUnscaledTime) {
  auto& s = Source();
  s.SetClip(eng::AudioClip::Create("beep", 1.0f));
  s.SetPitch(-2.0f);
  s.SetVolume(1.5f);
  EXPECT_FLOAT_EQ(s.Volume(), 1.0f);
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
  // The device gets the signed pitch, while the playing time uses its magnitude: 1.0 s / 2 = 0.5
  // s, between the two steps below.
  EXPECT_FLOAT_EQ(Fake().Find(s.Voice())->params.pitch, -2.0f);
  Step(0.4f);
  EXPECT_TRUE(s.IsPlaying());
  Step(0.2f);  // 0.6 s unscaled > 1 / |-2|
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(Fake().PlayLog(), (std::vector<std::string>{"beep"}));
}

TEST_F(AudioSources, LoopsHoldsAtPitchZeroStopsAndForcedStops) {
  auto& looping = Source();
  looping.SetClip(eng::AudioClip::Create("music", 0.1f));
  looping.SetLoop(true);
  looping.Play();
  auto& held = Source();
  held.SetClip(eng::AudioClip::Create("held", 0.1f));
  held.SetPitch(0);
  held.Play();
  // Twenty clip lengths pass, so a source that neither looped nor stood still would have ended.
  StepFor(2.0f);
  EXPECT_TRUE(looping.IsPlaying());
  EXPECT_TRUE(held.IsPlaying());
  looping.SetVolume(0.25f);
  EXPECT_FLOAT_EQ(Fake().Find(looping.Voice())->params.volume, 0.25f);
  looping.Stop();
  EXPECT_FALSE(looping.IsPlaying());
  // This stop bypasses the source, which must still notice that its voice is gone.
  Fake().ForceStop(held.Voice());
  EXPECT_FALSE(held.IsPlaying());
}

TEST_F(AudioSources, InactiveSourcesDoNotPlayAndDisablingStops) {
  auto& s = Source();
  s.SetClip(eng::AudioClip::Create("a", 5.0f));
  s.SetEnabled(false);
  s.Play();
  EXPECT_FALSE(s.IsPlaying());
  // With play-on-awake off before enabling, silence afterwards shows that the Play refused while
  // disabled was not kept for later.
  s.SetPlayOnAwake(false);
  s.SetEnabled(true);
  EXPECT_FALSE(s.IsPlaying());
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
  s.GetGameObject().SetActive(false);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_TRUE(Fake().PlayingVoices().empty());
}

}  // namespace

// A long run of one-shot sounds keeps only the voices still playing; a looping one stays.
TEST_F(AudioSources, EndedVoicesAreForgottenOverALongRun) {
  auto& music = Source();
  music.SetClip(eng::AudioClip::Create("music", 0.1f));
  music.SetLoop(true);
  music.Play();
  auto& click = Source();
  click.SetClip(eng::AudioClip::Create("click", 0.05f));
  click.Play();
  // Saved now because later plays may give the source another voice.
  const eng::AudioDevice::VoiceId first = click.Voice();
  for (int i = 0; i < 5000; ++i) {
    click.Play();
    // Each step outlasts the 0.05 s click, so its voice has ended before the next play.
    Step(0.1f);
  }
  EXPECT_EQ(Fake().Find(first), nullptr);
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_NE(Fake().Find(music.Voice()), nullptr);
  EXPECT_LE(Fake().PlayingVoices().size(), 2u);
  // One music play, one click before the loop and 5000 inside it; the log keeps entries for voices
  // already forgotten.
  EXPECT_EQ(Fake().PlayLog().size(), 5002u);
  Fake().ClearPlayLog();
  EXPECT_TRUE(Fake().PlayLog().empty());
  EXPECT_TRUE(music.IsPlaying());
}
