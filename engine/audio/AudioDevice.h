#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace eng {

// What an audio source asks of the sound output. The SDL backend mixes real sound; tests and
// the headless backend use FakeAudioDevice. All calls come from the main thread.
class AudioDevice {
 public:
  using VoiceId = std::uint32_t;  // 0 = no voice

  struct PlayParams {
    float volume = 1;  // 0..1
    float pitch = 1;   // playback rate; negative plays backwards
    bool loop = false;
  };

  virtual ~AudioDevice() = default;

  // Starts the clip and returns its voice, or 0 when it cannot play.
  virtual VoiceId Play(const std::shared_ptr<AudioClip>& clip, const PlayParams& params) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual bool IsPlaying(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void SetLoop(VoiceId voice, bool loop) = 0;
  // Application pause: silence everything without forgetting the voices.
  virtual void SetPaused(bool /*paused*/) {}

  // The device that sources play through: the one installed by the backend, else the current
  // engine's FakeAudioDevice.
  static AudioDevice& Current();
  // Installs a device (null restores the shared fake). The caller keeps it alive while installed.
  static void SetCurrent(AudioDevice* device);
};

}  // namespace eng
