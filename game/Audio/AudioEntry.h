#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Vector2.h"
#include "engine/io/Json.h"
#include "game/Audio/AudioCategory.h"
#include "game/Audio/AudioPlaybackPriority.h"

namespace game {

// One sound of the catalog. In data the clip is a path under data/ ("Audio/ui_click.wav").
class AudioEntry {
 public:
  std::string id;
  std::shared_ptr<eng::AudioClip> clip;
  AudioCategory category = AudioCategory::Sfx;
  bool loop = false;
  float volume = 1.0f;
  // SFX Control
  AudioPlaybackPriority priority = AudioPlaybackPriority::Medium;
  float cooldown = 0.05f;
  int maxConcurrent = 2;
  // Variation
  bool randomizePitch = false;
  eng::Vector2 pitchRange{0.97f, 1.03f};
  bool randomizeVolume = false;
  eng::Vector2 volumeRange{0.95f, 1.0f};

  // 1, or a uniform draw between the range's smaller and larger value.
  float GetPitch() const;
  // clamp(volume, 0, 1), times a uniform draw from volumeRange when randomised.
  float GetVolume() const;

  // Reads one record; `where` names it in messages. Throws eng::JsonError on a wrong type.
  void Read(const eng::Json& json, const std::string& where);
};

}  // namespace game
