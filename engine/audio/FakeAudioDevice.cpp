#include "engine/audio/FakeAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"

namespace eng {

FakeAudioDevice::FakeAudioDevice() = default;

FakeAudioDevice& FakeAudioDevice::Shared() {
  if (Engine* engine = Engine::Current()) return Of(*engine);
  static FakeAudioDevice shared;
  return shared;
}

double FakeAudioDevice::Now() const { return clock_ ? clock_() : Time::UnscaledTimePrecise(); }

FakeAudioDevice::Voice* FakeAudioDevice::Get(VoiceId voice) {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

const FakeAudioDevice::Voice* FakeAudioDevice::Find(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

AudioDevice::VoiceId FakeAudioDevice::Play(const std::shared_ptr<AudioClip>& clip,
                                           const PlayParams& params) {
  if (!clip) return 0;
  Voice v;
  v.id = nextId_++;
  v.clip = clip;
  v.params = params;
  v.startTime = Now();
  voices_[v.id] = v;
  order_.push_back(v.id);
  playLog_.push_back(clip->Name());
  // A long headless run plays sounds that nobody asks about again: forget the ended ones once
  // in a while, so the voices stay as many as are playing.
  if (order_.size() >= kForgetAbove && order_.size() >= 2 * keptAfterForget_) ForgetEnded();
  return v.id;
}

void FakeAudioDevice::ForgetEnded() {
  std::erase_if(order_, [this](VoiceId id) {
    IsPlaying(id);
    const Voice* v = Get(id);
    if (v && v->stopped) {
      voices_.erase(id);
      return true;
    }
    return false;
  });
  keptAfterForget_ = order_.size();
}

void FakeAudioDevice::Stop(VoiceId voice) {
  if (auto* v = Get(voice)) v->stopped = true;
}

bool FakeAudioDevice::IsPlaying(VoiceId voice) {
  Voice* v = Get(voice);
  if (!v || v->stopped) return false;
  if (v->params.loop) return true;
  const double rate = std::fabs(double(v->params.pitch));
  if (rate <= 0) return true;  // a clip at pitch 0 never ends
  const double length = double(v->clip->Length()) / rate;
  if (Now() - v->startTime >= length) {
    v->stopped = true;
    return false;
  }
  return true;
}

void FakeAudioDevice::SetVolume(VoiceId voice, float volume) {
  if (auto* v = Get(voice)) v->params.volume = volume;
}

void FakeAudioDevice::SetLoop(VoiceId voice, bool loop) {
  if (auto* v = Get(voice)) v->params.loop = loop;
}

void FakeAudioDevice::ForceStop(VoiceId voice) { Stop(voice); }

void FakeAudioDevice::ForceStopAll() {
  for (auto& [id, v] : voices_) v.stopped = true;
}

std::vector<const FakeAudioDevice::Voice*> FakeAudioDevice::PlayingVoices() {
  std::vector<const Voice*> out;
  for (VoiceId id : order_) {
    if (IsPlaying(id)) out.push_back(Get(id));
  }
  // Forget voices that ended so long runs do not grow without bound.
  ForgetEnded();
  return out;
}

void FakeAudioDevice::ClearPlayLog() { playLog_.clear(); }

void FakeAudioDevice::Reset() {
  voices_.clear();
  order_.clear();
  playLog_.clear();
}

}  // namespace eng
