/*
 * Plays one clip at a time through the audio device that is current when Play is called. The voice
 * and its device are remembered, so later volume, loop and stop calls reach the same sound. Play,
 * a clip change, disabling and destroying all go through Stop, which clears the voice.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace eng {

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
  // The device may already be gone when the engine shuts down; OnDestroy stopped the sound.
  voice_ = 0;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again leaves its sound playing.
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  // NaN is unequal to itself and would pass through clamp, so it becomes 0.
  volume_ = std::clamp(volume == volume ? volume : 0.0f, 0.0f, 1.0f);
  if (voice_ && device_) device_->SetVolume(voice_, volume_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (voice_ && device_) device_->SetLoop(voice_, loop_);
}

void AudioSource::SetSpatialBlend(float value) { spatialBlend_ = std::clamp(value, 0.0f, 1.0f); }

void AudioSource::Play() {
  Stop();
  if (!clip_ || !IsActiveAndEnabled()) return;
  device_ = &AudioDevice::Current();
  AudioDevice::PlayParams params;
  params.volume = volume_;
  params.pitch = pitch_;
  params.loop = loop_;
  voice_ = device_->Play(clip_, params);
}

void AudioSource::Stop() {
  if (voice_ && device_) device_->Stop(voice_);
  voice_ = 0;
}

bool AudioSource::IsPlaying() const { return voice_ && device_ && device_->IsPlaying(voice_); }

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace eng
