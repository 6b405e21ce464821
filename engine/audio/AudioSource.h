#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace eng {

// Plays one clip at a time through the current audio device. Two-dimensional: spatialBlend is
// stored for the game's set-up but sound is never positioned.
class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  // Changing the clip stops what plays.
  void SetClip(std::shared_ptr<AudioClip> clip);
  float Volume() const { return volume_; }
  // Clamped to [0, 1]; applies to the sound that plays.
  void SetVolume(float volume);
  float Pitch() const { return pitch_; }
  // Any value (negative plays backwards, 0 holds); takes effect at the next Play.
  void SetPitch(float pitch) { pitch_ = pitch; }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool value) { playOnAwake_ = value; }
  float SpatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float value);

  // Starts the clip from its beginning (restarts when it already plays). Nothing without a clip
  // or while the source is not active and enabled.
  void Play();
  void Stop();
  bool IsPlaying() const;
  // The device voice of the sound that plays (0 when none); for tests.
  AudioDevice::VoiceId Voice() const { return voice_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = true;
  float spatialBlend_ = 0;
  AudioDevice::VoiceId voice_ = 0;
  AudioDevice* device_ = nullptr;
};

}  // namespace eng
