/*
 * Each input becomes the settings file of a newly created audio component, whose volumes are then
 * checked. One headless engine is kept across inputs because only the component has to be fresh.
 * Init redirects the persistent data path to the scratch folder, and shutdown drops the engine
 * before restoring that path.
 */
#include <cmath>
#include <memory>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/Paths.h"
#include "game/Audio/AudioCatalogSO.h"
#include "game/Audio/AudioManager.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {
namespace {

std::unique_ptr<eng::Engine>& Engine() {
  static std::unique_ptr<eng::Engine> engine;
  return engine;
}

// The finite test comes first, and NaN would fail the comparisons as well.
bool IsVolume(float value) { return std::isfinite(value) && value >= 0.f && value <= 1.f; }

}  // namespace

void AudioSettingsInit() {
  if (Engine()) return;
  eng::Paths::SetPersistentDataPath(ScratchFolder() + "/audio");
  Engine() = std::make_unique<eng::Engine>(std::make_unique<eng::HeadlessBackend>());
}

void AudioSettingsShutdown() {
  Engine().reset();
  eng::Paths::ResetPersistentDataPath();
}

// The audio settings file in the persistent data folder, read by a fresh audio service as it
// wakes: whatever the file holds, the volumes stay in 0..1.
int AudioSettings(const std::uint8_t* data, std::size_t size) {
  // Does nothing once the engine exists, so the entry also works when no one called init before
  // it.
  AudioSettingsInit();
  WriteScratchFile(std::string("audio/") + game::AudioManager::kSettingsFolder + "/" +
                       game::AudioManager::kSettingsFile,
                   data, size);
  eng::Scene& scene = Engine()->GetScene();
  eng::GameObject& object = scene.CreateObject("Audio");
  object.SetActive(false);  // settings first, then it wakes
  auto& audio = object.AddComponent<game::AudioManager>();
  audio.SetLoadCatalogFromResourcesWhenMissing(false);
  // An empty catalog is supplied and the resource lookup turned off, so the result depends on the
  // settings file and not on authored audio.
  audio.SetCatalog(std::make_shared<game::AudioCatalogSO>());
  audio.SetSfxChannelCount(1);
  object.SetActive(true);
  if (!IsVolume(audio.MasterVolume()) || !IsVolume(audio.BgmVolume()) ||
      !IsVolume(audio.SfxVolume()))
    Fail("a volume outside 0..1 was read");
  if (!IsVolume(audio.VolumeFor(1.f, game::AudioCategory::Sfx)))
    Fail("an effect volume outside 0..1");
  // The engine outlives this input, so the object is destroyed and a frame stepped before the next
  // one adds its own.
  scene.Destroy(object);
  Engine()->Step(1.f / 60);
  return 0;
}

}  // namespace fuzz
