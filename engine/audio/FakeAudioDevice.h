#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"

namespace eng {

// Sound output without sound: a voice plays for clip length / |pitch| unscaled seconds (for ever
// when looping or at pitch 0). Tests read the voices and can end them early. Each engine without
// a real device gets its own (an engine module), so every test starts silent.
class FakeAudioDevice : public AudioDevice, public EngineModule {
 public:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<AudioClip> clip;
    PlayParams params;
    double startTime = 0;
    bool stopped = false;
  };

  FakeAudioDevice();

  // The fake of the current engine, or a shared one when there is no engine.
  static FakeAudioDevice& Shared();
  static FakeAudioDevice& Of(Engine& engine) { return engine.GetModule<FakeAudioDevice>(); }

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
  // Every clip started since the last Reset (or ClearPlayLog), by name, in order.
  const std::vector<std::string>& PlayLog() const { return playLog_; }
  // Forgets the play log only (a long run that never reads it).
  void ClearPlayLog();
  // Forgets every voice and the play log.
  void Reset();
  // Seconds source; the engine's unscaled time by default.
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

 private:
  double Now() const;
  Voice* Get(VoiceId voice);
  // Drops the voices that ended (their ids then read as not playing and Find gives null).
  void ForgetEnded();

  // Play forgets ended voices when it holds this many and twice as many as the last pass kept.
  static constexpr size_t kForgetAbove = 256;

  std::function<double()> clock_;
  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<VoiceId> order_;
  std::vector<std::string> playLog_;
  VoiceId nextId_ = 1;
  size_t keptAfterForget_ = 0;
};

}  // namespace eng
