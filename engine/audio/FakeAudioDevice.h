#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace eng {

// Sound output without sound: a voice plays for clip length / |pitch| unscaled seconds (for ever
// when looping or at pitch 0). Tests read the voices and can end them early.
class FakeAudioDevice : public AudioDevice {
 public:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<AudioClip> clip;
    PlayParams params;
    double startTime = 0;
    bool stopped = false;
  };

  FakeAudioDevice();

  // The shared fake used when no backend installed a device.
  static FakeAudioDevice& Shared();

  VoiceId Play(const std::shared_ptr<AudioClip>& clip, const PlayParams& params) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetLoop(VoiceId voice, bool loop) override;

  // Ends a voice as if its clip ran out.
  void ForceStop(VoiceId voice);
  void ForceStopAll();
  // Voices still playing, in start order.
  std::vector<const Voice*> PlayingVoices();
  const Voice* Find(VoiceId voice) const;
  // Every clip started since the last Reset, by name, in order.
  const std::vector<std::string>& PlayLog() const { return playLog_; }
  // Forgets every voice and the play log.
  void Reset();
  // Seconds source; the engine's unscaled time by default.
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

 private:
  double Now() const;
  Voice* Get(VoiceId voice);

  std::function<double()> clock_;
  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<VoiceId> order_;
  std::vector<std::string> playLog_;
  VoiceId nextId_ = 1;
};

}  // namespace eng
