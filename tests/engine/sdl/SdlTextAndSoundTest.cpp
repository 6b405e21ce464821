/*
 * Runs the SDL font and sound code for real: measuring text with the installed CJK font, measuring
 * without any font, and playing voices on a dummy audio driver. Tests that depend on the machine's
 * fonts or environment skip themselves when the setup does not fit. Log captures are created
 * before the code they watch, so that failures met on the way are counted too.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlFontMetrics.h"
#include "engine/backend/sdl/SdlFonts.h"
#include "engine/core/Log.h"

namespace {

TEST(SdlText, MetricsComeFromTheCjkFont) {
  eng::SdlFonts fonts;
  if (!fonts.Available()) GTEST_SKIP() << "fonts-noto-cjk is not installed";
  EXPECT_NE(fonts.PathFor(false).find("NotoSansCJK-Regular.ttc"), std::string::npos);
  EXPECT_NE(fonts.PathFor(true).find("NotoSansCJK-Bold.ttc"), std::string::npos);
  eng::SdlFontMetrics metrics(fonts);
  // Chinese glyphs are one em wide; Latin ones narrower; advances scale with the size.
  EXPECT_NEAR(metrics.Advance(U'中', 100, false), 100.0f, 2.0f);
  EXPECT_NEAR(metrics.Advance(U'中', 50, true), 50.0f, 1.0f);
  EXPECT_LT(metrics.Advance(U'a', 100, false), 70.0f);
  EXPECT_GT(metrics.Advance(U'a', 100, false), 30.0f);
  const float line = metrics.LineHeight(100, false);
  EXPECT_GT(line, 100.0f);
  EXPECT_LT(line, 160.0f);
}

TEST(SdlText, AMissingFontIsLoggedOnceAndMeasuringFallsBack) {
  eng::LogCapture log;
  eng::SdlFonts fonts;
  fonts.SetFontDirectory("/nonexistent-font-folder");
  fonts.SetSearchSystemFolders(false);
  const char* env = std::getenv("SQUAD_FONT_DIR");
  // A folder named in the environment could still supply a font and break the expectations below.
  if (env && *env) GTEST_SKIP() << "SQUAD_FONT_DIR is set";
  EXPECT_EQ(fonts.Get(20, false), nullptr);
  EXPECT_EQ(fonts.Get(30, true), nullptr);
  // Two failed lookups with different size and weight share one error, so text drawn every frame
  // cannot flood the log.
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Font not found"));
  eng::SdlFontMetrics metrics(fonts);
  // Without a font a Chinese character counts as one em and a Latin letter as half an em: 10 and 5
  // at size 10.
  EXPECT_FLOAT_EQ(metrics.Advance(U'中', 10, false), 10.0f);
  EXPECT_FLOAT_EQ(metrics.Advance(U'a', 10, false), 5.0f);
}

TEST(SdlSound, VoicesPlayStopAndHoldOnTheMixer) {
  // Must come before the device is created, since SDL picks its driver when audio is initialised.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  eng::LogCapture log;
  eng::SdlAudioDevice device;
  auto clip = eng::AudioClip::Load("Audio/ui_drag_fail.wav");
  ASSERT_TRUE(clip);
  for (float pitch : {1.0f, 1.5f, -0.75f}) {
    SCOPED_TRACE(pitch);
    eng::AudioDevice::PlayParams params;
    params.pitch = pitch;
    params.volume = 0.5f;
    const auto voice = device.Play(clip, params);
    // Voice id 0 means that nothing was started.
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(device.IsPlaying(voice));
    device.SetVolume(voice, 0.2f);
    device.Stop(voice);
    EXPECT_FALSE(device.IsPlaying(voice));
  }
  eng::AudioDevice::PlayParams held;
  held.pitch = 0;
  const auto voice = device.Play(clip, held);
  // At pitch 0 the voice does not advance, so it counts as playing until it is stopped.
  EXPECT_TRUE(device.IsPlaying(voice));
  device.Stop(voice);
  EXPECT_FALSE(device.IsPlaying(voice));
  // More voices than mixer channels: the mixer grows.
  std::vector<eng::AudioDevice::VoiceId> voices;
  for (int i = 0; i < 40; ++i) voices.push_back(device.Play(clip, {}));
  // Checked after all 40 have started, so a later voice must not take the place of an earlier one.
  for (auto v : voices) EXPECT_TRUE(device.IsPlaying(v));
  // The voice checks above must hold even when no audio device could be opened; that case only has
  // to leave a warning.
  if (!device.IsOpen()) {
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "[Audio]"));
  }
}

}  // namespace
