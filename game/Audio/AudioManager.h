#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineHandle.h"
#include "engine/core/Singleton.h"
#include "game/Audio/AudioCatalogSO.h"
#include "game/Audio/AudioCategory.h"
#include "game/Audio/AudioPlaybackPriority.h"

namespace game {

// Plays every sound: one looping music source with fades and a fixed set of effect channels
// shared out by priority, with a per-id cooldown and concurrency limit. Volumes and switches are
// saved to the settings file at every change. Kept across scene loads.
class AudioManager : public eng::Component, public eng::Singleton<AudioManager> {
 public:
  static constexpr const char* kDefaultCatalogPath = "Audio/AudioCatalog";
  static constexpr const char* kSettingsFolder = "settings";
  static constexpr const char* kSettingsFile = "audio_settings.json";
  // Far above the few switches it holds; a larger file is refused unread.
  static constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

  struct SfxChannelState {
    eng::Ref<eng::AudioSource> Source;
    std::string AudioId;
    AudioPlaybackPriority Priority = AudioPlaybackPriority::Low;
    float BaseVolume = 1.0f;
    AudioCategory Category = AudioCategory::Sfx;
    float EndTime = 0.0f;

    bool IsBusy() const { return !AudioId.empty(); }
    void Clear();
  };

  struct AudioSettingsSaveData {
    float masterVolume = 1.0f;
    float bgmVolume = 1.0f;
    float sfxVolume = 1.0f;
    bool muted = false;
    bool bgmEnabled = true;
    bool sfxEnabled = true;
  };

  int ExecutionOrder() const override { return -190; }

  // Settings of the scene object (set before the object wakes).
  void SetCatalog(std::shared_ptr<AudioCatalogSO> newCatalog);
  void SetLoadCatalogFromResourcesWhenMissing(bool value) {
    loadCatalogFromResourcesWhenMissing_ = value;
  }
  void SetCatalogResourcePath(std::string path) { catalogResourcePath_ = std::move(path); }
  void SetLogMissingAudioIds(bool value) { logMissingAudioIds_ = value; }
  void SetBgmSource(eng::AudioSource* source) { bgmSource_ = source; }
  void SetSfxChannelCount(int count) { sfxChannelCount_ = count; }
  void SetSfxSources(std::vector<eng::Ref<eng::AudioSource>> sources) {
    sfxSources_ = std::move(sources);
  }

  const std::shared_ptr<AudioCatalogSO>& Catalog() const { return catalog_; }
  float MasterVolume() const { return masterVolume_; }
  float BgmVolume() const { return bgmVolume_; }
  float SfxVolume() const { return sfxVolume_; }
  bool IsMuted() const { return muted_; }
  bool IsBgmEnabled() const { return bgmEnabled_; }
  bool IsSfxEnabled() const { return sfxEnabled_; }
  const std::string& CurrentBgmId() const { return currentBgmId_; }

  void InitializeIfNeeded();
  void SetBgmEnabled(bool value);
  void SetSfxEnabled(bool value);
  void SetMasterVolume(float value);
  void SetBgmVolume(float value);
  void SetSfxVolume(float value);
  void SetMuted(bool value);

  bool PlaySfx(std::string_view id);
  bool PlayUi(std::string_view id);
  bool PlayBgm(std::string_view id, float fadeDuration);
  void StopBgm(float fadeDuration);
  void StopAllSfx();

  // The volume rule: 0 when muted or the category is off, else category volume x clamp(b) x
  // master.
  float VolumeFor(float baseVolume, AudioCategory category) const;
  // Full path of the settings file in the persistent data folder.
  static std::string SettingsPath();

  // Inspection.
  const std::vector<SfxChannelState>& Channels() const { return channels_; }
  eng::AudioSource* BgmSource() const { return bgmSource_.Get(); }
  int ActiveCount(std::string_view id) const;
  float CurrentBgmBaseVolume() const { return currentBgmBaseVolume_; }
  bool IsBgmRoutineRunning() const { return bgmFadeRoutine_.IsRunning(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool TryGetEntry(std::string_view id, std::shared_ptr<AudioEntry>& entry);
  bool PlaySfxInternal(std::string_view id, AudioCategory requestedCategory);
  bool CategoryOn(AudioCategory category) const;
  void FreeFinishedChannels();
  void FreeChannel(SfxChannelState& channel);
  void ApplyVolumes();
  void LoadSettings();
  void SaveSettings();
  eng::Routine MusicRoutine(std::shared_ptr<AudioEntry> entry, float fadeDuration);
  eng::Routine StopMusicRoutine(float fadeDuration);
  eng::Routine Fade(float from, float to, float duration);

  std::shared_ptr<AudioCatalogSO> catalog_;
  bool loadCatalogFromResourcesWhenMissing_ = true;
  std::string catalogResourcePath_ = kDefaultCatalogPath;
  bool logMissingAudioIds_ = true;
  eng::Ref<eng::AudioSource> bgmSource_;
  int sfxChannelCount_ = 6;
  std::vector<eng::Ref<eng::AudioSource>> sfxSources_;
  float masterVolume_ = 1.0f;
  float bgmVolume_ = 1.0f;
  float sfxVolume_ = 1.0f;
  bool muted_ = false;
  bool bgmEnabled_ = true;
  bool sfxEnabled_ = true;
  std::vector<SfxChannelState> channels_;
  std::unordered_map<std::string, float> lastPlayTimes_;
  std::unordered_map<std::string, int> activeCounts_;
  eng::RoutineHandle bgmFadeRoutine_;
  std::string currentBgmId_;
  float currentBgmBaseVolume_ = 1.0f;
  bool initialized_ = false;
};

}  // namespace game
