/*
 * Reads one sound record and works out the pitch and volume for a play. The getters draw afresh on
 * each call when randomised, so a caller that needs the same value again must keep it.
 */
#include "game/Audio/AudioEntry.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/io/JsonValues.h"

namespace game {

float AudioEntry::GetPitch() const {
  if (!randomizePitch) return 1.0f;
  // Sorting the two ends lets data give them in either order: (1.03, 0.97) draws from the same
  // range as (0.97, 1.03).
  return eng::Random::Range(std::min(pitchRange.x, pitchRange.y),
                            std::max(pitchRange.x, pitchRange.y));
}

float AudioEntry::GetVolume() const {
  float v = eng::Mathf::Clamp01(volume);
  // Volume 0.8 with the range 0.95 to 1 gives between 0.76 and 0.8.
  if (randomizeVolume)
    v *= eng::Random::Range(std::min(volumeRange.x, volumeRange.y),
                            std::max(volumeRange.x, volumeRange.y));
  return v;
}

void AudioEntry::Read(const eng::Json& json, const std::string& where) {
  eng::JsonRead(json, "id", id);
  std::string clipPath;
  eng::JsonRead(json, "clip", clipPath);
  if (!clipPath.empty()) {
    std::string error;
    clip = eng::AudioClip::Load(clipPath, &error);
    // A clip that fails to load costs only a warning; the record stays in the catalog with a null
    // clip, which the play methods refuse.
    if (!clip) eng::Log::Warning("[AudioCatalogSO] " + where + ": cannot load clip: " + error);
  }
  eng::JsonRead(json, "category", category);
  eng::JsonRead(json, "loop", loop);
  eng::JsonRead(json, "volume", volume);
  volume = eng::Mathf::Clamp(volume, 0.0f, 1.0f);
  eng::JsonRead(json, "priority", priority);
  eng::JsonRead(json, "cooldown", cooldown);
  cooldown = std::max(cooldown, 0.0f);
  eng::JsonRead(json, "maxConcurrent", maxConcurrent);
  maxConcurrent = std::max(maxConcurrent, 1);
  eng::JsonRead(json, "randomizePitch", randomizePitch);
  eng::JsonRead(json, "pitchRange", pitchRange);
  eng::JsonRead(json, "randomizeVolume", randomizeVolume);
  eng::JsonRead(json, "volumeRange", volumeRange);
}

}  // namespace game
