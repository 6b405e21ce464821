/*
 * Puts an audio manager into the scene from a bootstrap hook, and leaves the scene untouched when
 * an instance already exists.
 */
#include "game/Audio/AudioBootstrap.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/Audio/AudioManager.h"

namespace game {

void AudioBootstrap::Install(eng::Scene& scene) { scene.AddBootstrap(&EnsureAudioManager); }

void AudioBootstrap::EnsureAudioManager(eng::Scene& scene) {
  if (AudioManager::HasInstance()) return;
  scene.CreateObject("AudioManager").AddComponent<AudioManager>();
}

}  // namespace game
