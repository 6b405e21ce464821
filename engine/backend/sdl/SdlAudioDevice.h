#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/FakeAudioDevice.h"

struct Mix_Chunk;

namespace eng {

// Sound through the SDL mixer: one mixer channel per playing voice (more are allocated when all
// are busy). The mixer has no per-channel rate, so a pitch other than 1 plays a resampled copy of
// the clip (cached per clip and pitch). When the audio device cannot be opened it logs once and
// falls back to timing voices like the fake, so the game behaves the same without sound.
class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice();
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  bool IsOpen() const { return open_; }

  VoiceId Play(const std::shared_ptr<AudioClip>& clip, const PlayParams& params) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetLoop(VoiceId voice, bool loop) override;
  void SetPaused(bool paused) override;

 private:
  struct Voice {
    int channel = -1;  // -1: silent (held at pitch 0, or a clip without samples)
    double endTime = 0;
    bool loop = false;
    bool held = false;
  };

  Mix_Chunk* ChunkFor(const AudioClip& clip, float pitch);
  Mix_Chunk* Resample(Mix_Chunk* source, float pitch);
  void Forget(VoiceId voice);

  bool open_ = false;
  bool warned_ = false;
  int frequency_ = 44100;
  unsigned short format_ = 0;
  int channels_ = 2;
  FakeAudioDevice fallback_;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::map<std::pair<std::string, int>, Mix_Chunk*> pitched_;
  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<VoiceId> channelOwner_;
  VoiceId nextId_ = 1;
};

}  // namespace eng
