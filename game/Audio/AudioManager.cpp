/*
 * Plays music on one source and effects on a pool of channels, and keeps the volume settings on
 * disk. Awake or the first lookup runs the one-time setup: settings, then catalog, then sources.
 * An effect request passes a row of checks, takes a free channel or one of lower priority, and is
 * recorded in both channels_ and activeCounts_, which must change together. Update frees channels
 * whose source has stopped. Music changes run as a routine held in bgmFadeRoutine_, and the volume
 * and switch setters save first, then reapply the volumes.
 */
#include "game/Audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/File.h"
#include "engine/io/Json.h"
#include "engine/io/JsonError.h"
#include "engine/io/Paths.h"

namespace game {

// Source is left alone, because a channel stays bound to its source; the empty AudioId is what
// makes the channel count as idle.
void AudioManager::SfxChannelState::Clear() {
  AudioId.clear();
  Priority = AudioPlaybackPriority::Low;
  BaseVolume = 1.0f;
  Category = AudioCategory::Sfx;
  EndTime = 0.0f;
}

void AudioManager::Awake() {
  // When the claim fails, setup is skipped, so a duplicate loads no settings and creates no
  // sources.
  if (!ClaimOrDestroySelf(true)) return;
  InitializeIfNeeded();
}

void AudioManager::OnDestroy() { ReleaseIfInstance(); }

void AudioManager::Update() { FreeFinishedChannels(); }

void AudioManager::SetCatalog(std::shared_ptr<AudioCatalogSO> newCatalog) {
  catalog_ = std::move(newCatalog);
  // The catalog is shared and its entries may have changed since its map was built, so the next
  // lookup rebuilds it.
  if (catalog_) catalog_->MarkDirty();
}

void AudioManager::InitializeIfNeeded() {
  if (initialized_) return;
  // Set before the work starts, so setup runs only once. A catalog that fails to load is not tried
  // again, though SetCatalog can still supply one later.
  initialized_ = true;
  LoadSettings();

  // A catalog set beforehand wins over the resource path.
  if (!catalog_ && loadCatalogFromResourcesWhenMissing_) {
    RegisterAudioAssetTypes();
    eng::AssetDatabase database;
    std::string error;
    catalog_ = database.LoadResource<AudioCatalogSO>(catalogResourcePath_, &error);
    if (!catalog_) eng::Log::Warning("[AudioManager] Audio catalog not loaded: " + error);
  }

  eng::GameObject& self = GetGameObject();
  if (!bgmSource_) {
    if (eng::GameObject* child = self.FindChild("BGM Source")) {
      bgmSource_ = &child->GetOrAddComponent<eng::AudioSource>();
    } else {
      eng::GameObject& created = GetScene().CreateObject("BGM Source", self);
      bgmSource_ = &created.AddComponent<eng::AudioSource>();
    }
  }
  if (auto* bgm = bgmSource_.Get()) {
    bgm->SetPlayOnAwake(false);
    bgm->SetLoop(true);
    bgm->SetSpatialBlend(0.0f);
  }

  if (sfxChannelCount_ <= 0) sfxChannelCount_ = 1;
  // Dead references go first, so that the loop below counts only live sources. With two supplied
  // and a channel count of six it adds numbers 3 to 6; with ten supplied all ten stay, since the
  // count is only a minimum.
  std::erase_if(sfxSources_, [](const eng::Ref<eng::AudioSource>& s) { return !s; });
  while (int(sfxSources_.size()) < sfxChannelCount_) {
    const std::string name = "SFX Source " + eng::Text::PadNumber(int(sfxSources_.size()) + 1, 2);
    eng::GameObject& created = GetScene().CreateObject(name, self);
    sfxSources_.emplace_back(&created.AddComponent<eng::AudioSource>());
  }
  channels_.clear();
  for (const auto& source : sfxSources_) {
    SfxChannelState channel;
    channel.Source = source;
    channels_.push_back(channel);
    source->SetPlayOnAwake(false);
    source->SetLoop(false);
    source->SetSpatialBlend(0.0f);
  }
  ApplyVolumes();
}

std::string AudioManager::SettingsPath() {
  return eng::Paths::Combine(eng::Paths::Combine(eng::Paths::PersistentDataPath(), kSettingsFolder),
                             kSettingsFile);
}

void AudioManager::LoadSettings() {
  const std::string path = SettingsPath();
  if (!eng::File::PathExists(path)) return;  // a folder in its place fails the read below
  try {
    std::string text, error;
    if (!eng::File::ReadAllText(path, text, &error, kMaxSettingsBytes))
      throw std::runtime_error(error);
    eng::Json json;
    if (!eng::JsonParse(text, json, &error)) throw std::runtime_error(error);
    if (!json.is_object()) throw std::runtime_error("the settings are not a JSON object");
    // The values are read into a separate record and copied to the members after the last read, so
    // a read that throws leaves the current settings whole.
    AudioSettingsSaveData data;
    eng::JsonRead(json, "masterVolume", data.masterVolume);
    eng::JsonRead(json, "bgmVolume", data.bgmVolume);
    eng::JsonRead(json, "sfxVolume", data.sfxVolume);
    eng::JsonRead(json, "muted", data.muted);
    eng::JsonRead(json, "bgmEnabled", data.bgmEnabled);
    eng::JsonRead(json, "sfxEnabled", data.sfxEnabled);
    masterVolume_ = eng::Mathf::Clamp01(data.masterVolume);
    bgmVolume_ = eng::Mathf::Clamp01(data.bgmVolume);
    sfxVolume_ = eng::Mathf::Clamp01(data.sfxVolume);
    muted_ = data.muted;
    // Older files lack the switches: the record's defaults keep them on.
    bgmEnabled_ = data.bgmEnabled;
    sfxEnabled_ = data.sfxEnabled;
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("[AudioManager] Failed to load audio settings: ") + e.what());
  }
}

void AudioManager::SaveSettings() {
  try {
    std::string error;
    const std::string folder =
        eng::Paths::Combine(eng::Paths::PersistentDataPath(), kSettingsFolder);
    // The first save may come before the folder exists. A failure here or in the write ends as a
    // warning, and the changed setting still applies in memory.
    if (!eng::File::CreateDirectories(folder, &error)) throw std::runtime_error(error);
    eng::Json json = eng::Json::object();
    json["masterVolume"] = eng::Mathf::Clamp01(masterVolume_);
    json["bgmVolume"] = eng::Mathf::Clamp01(bgmVolume_);
    json["sfxVolume"] = eng::Mathf::Clamp01(sfxVolume_);
    json["muted"] = muted_;
    json["bgmEnabled"] = bgmEnabled_;
    json["sfxEnabled"] = sfxEnabled_;
    if (!eng::File::WriteAllText(SettingsPath(), eng::JsonDumpCompact(json), true, &error))
      throw std::runtime_error(error);
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("[AudioManager] Failed to save audio settings: ") + e.what());
  }
}

bool AudioManager::CategoryOn(AudioCategory category) const {
  // Ui sounds follow the effects switch, as they have none of their own.
  return category == AudioCategory::Bgm ? bgmEnabled_ : sfxEnabled_;
}

float AudioManager::VolumeFor(float baseVolume, AudioCategory category) const {
  // Muting only brings the volume to 0 and stops nothing, so music runs on silently. Otherwise,
  // with effects at 0.8, a base of 0.9 and master at 0.5, the result is 0.8 x 0.9 x 0.5 = 0.36.
  if (muted_ || !CategoryOn(category)) return 0.0f;
  const float categoryVolume = category == AudioCategory::Bgm ? bgmVolume_ : sfxVolume_;
  return categoryVolume * eng::Mathf::Clamp01(baseVolume) * masterVolume_;
}

// Works from the stored base volumes, not from the sources' present levels, so repeated changes do
// not multiply up.
void AudioManager::ApplyVolumes() {
  if (auto* bgm = bgmSource_.Get())
    bgm->SetVolume(VolumeFor(currentBgmBaseVolume_, AudioCategory::Bgm));
  for (auto& channel : channels_) {
    if (auto* source = channel.Source.Get())
      source->SetVolume(VolumeFor(channel.BaseVolume, channel.Category));
  }
}

void AudioManager::SetBgmEnabled(bool value) {
  bgmEnabled_ = value;
  SaveSettings();
  ApplyVolumes();
}

void AudioManager::SetSfxEnabled(bool value) {
  sfxEnabled_ = value;
  // Effects are cut off outright, while switching music off only silences it and lets the track
  // run on.
  if (!value) StopAllSfx();
  SaveSettings();
  ApplyVolumes();
}

void AudioManager::SetMasterVolume(float value) {
  masterVolume_ = eng::Mathf::Clamp01(value);
  SaveSettings();
  ApplyVolumes();
}

void AudioManager::SetBgmVolume(float value) {
  bgmVolume_ = eng::Mathf::Clamp01(value);
  SaveSettings();
  ApplyVolumes();
}

void AudioManager::SetSfxVolume(float value) {
  sfxVolume_ = eng::Mathf::Clamp01(value);
  SaveSettings();
  ApplyVolumes();
}

void AudioManager::SetMuted(bool value) {
  muted_ = value;
  SaveSettings();
  ApplyVolumes();
}

bool AudioManager::TryGetEntry(std::string_view id, std::shared_ptr<AudioEntry>& entry) {
  // Lets a play call that comes before Awake find the settings, catalog and sources ready.
  InitializeIfNeeded();
  if (catalog_ && catalog_->TryGetEntry(id, entry)) return true;
  if (logMissingAudioIds_)
    eng::Log::Warning("[AudioManager] Audio id not found: " + std::string(id));
  return false;
}

int AudioManager::ActiveCount(std::string_view id) const {
  auto it = activeCounts_.find(std::string(id));
  return it == activeCounts_.end() ? 0 : it->second;
}

// Takes one play off the id's count and empties the channel. The busy check keeps an idle channel
// from lowering a count, and a count that reaches 0 is erased. It does not stop the source, so
// callers freeing a channel that still sounds must stop it first.
void AudioManager::FreeChannel(SfxChannelState& channel) {
  if (channel.IsBusy()) {
    auto it = activeCounts_.find(channel.AudioId);
    if (it != activeCounts_.end() && --it->second <= 0) activeCounts_.erase(it);
  }
  channel.Clear();
}

void AudioManager::FreeFinishedChannels() {
  for (auto& channel : channels_) {
    if (!channel.IsBusy()) continue;
    if (auto* source = channel.Source.Get(); source && !source->IsPlaying()) FreeChannel(channel);
  }
}

bool AudioManager::PlaySfx(std::string_view id) { return PlaySfxInternal(id, AudioCategory::Sfx); }

bool AudioManager::PlayUi(std::string_view id) { return PlaySfxInternal(id, AudioCategory::Ui); }

// Returns true only when a source was started. A refusal does not touch the last play time, so
// rejected calls never prolong the cooldown.
bool AudioManager::PlaySfxInternal(std::string_view id, AudioCategory requestedCategory) {
  std::shared_ptr<AudioEntry> entry;
  if (!TryGetEntry(id, entry)) return false;
  if (!CategoryOn(requestedCategory)) return false;
  const std::string key(id);
  if (!entry->clip) {
    eng::Log::Warning("[AudioManager] SFX clip is missing for id: " + key);
    return false;
  }
  // Music is turned away here because it would take a channel from the effects.
  if (entry->category == AudioCategory::Bgm) {
    eng::Log::Warning("[AudioManager] PlaySfx received BGM id: " + key);
    return false;
  }
  // Sounds may have ended since the last Update; freeing them now keeps them from counting against
  // the limit below or forcing out a sound that still plays.
  FreeFinishedChannels();
  const float now = eng::Time::UnscaledTime();
  // Unscaled time keeps the cooldown the same when game time is slowed or paused. With 0.05 and a
  // play at 10.00, a request at 10.03 is refused and one at 10.06 passes.
  if (entry->cooldown > 0) {
    auto last = lastPlayTimes_.find(key);
    if (last != lastPlayTimes_.end() && now - last->second < entry->cooldown) return false;
  }
  const int count = ActiveCount(key);
  // A limit below 1 means no limit here, but records read from JSON are raised to at least 1.
  if (entry->maxConcurrent >= 1 && count >= entry->maxConcurrent) return false;

  SfxChannelState* chosen = nullptr;
  for (auto& channel : channels_) {
    if (!channel.IsBusy() && channel.Source) {
      chosen = &channel;
      break;
    }
  }
  // With no channel free, only a strictly lower priority may be displaced, and among those the
  // sound nearest its end. For a Medium request, Low channels with 0.4 s and 0.1 s left lose the
  // second one, while a Medium channel with 0.05 s left is passed over.
  if (!chosen) {
    float least = 0;
    for (auto& channel : channels_) {
      if (!channel.Source || channel.Priority >= entry->priority) continue;
      const float remaining = channel.EndTime - now;
      if (!chosen || remaining < least) {
        chosen = &channel;
        least = remaining;
      }
    }
  }
  if (!chosen) return false;
  if (chosen->IsBusy()) {
    chosen->Source->Stop();
    FreeChannel(*chosen);
  }

  // Drawn once and kept as BaseVolume, so a later volume change rescales this same draw.
  const float base = entry->GetVolume();
  eng::AudioSource& source = *chosen->Source;
  source.SetClip(entry->clip);
  source.SetLoop(false);
  source.SetPitch(entry->GetPitch());
  source.SetVolume(VolumeFor(base, requestedCategory));
  source.Play();

  // Filling AudioId marks the channel busy; it goes with the raised count below, which FreeChannel
  // later takes back.
  chosen->AudioId = key;
  chosen->BaseVolume = base;
  chosen->Category = requestedCategory;
  chosen->Priority = entry->priority;
  // A 2 s clip at pitch 0.5 is expected to end 4 s from now. The floor of 0.01 avoids dividing by
  // zero. This time only ranks channels for displacement; freeing them goes by IsPlaying.
  chosen->EndTime = now + entry->clip->Length() / std::max(std::fabs(source.Pitch()), 0.01f);
  activeCounts_[key] = count + 1;
  lastPlayTimes_[key] = now;
  return true;
}

// Last play times are kept, so a sound stopped here can still be refused until its cooldown has
// passed.
void AudioManager::StopAllSfx() {
  for (auto& channel : channels_) {
    if (auto* source = channel.Source.Get()) source->Stop();
    FreeChannel(channel);
  }
}

bool AudioManager::PlayBgm(std::string_view id, float fadeDuration) {
  std::shared_ptr<AudioEntry> entry;
  if (!TryGetEntry(id, entry)) return false;
  const std::string key(id);
  // Unlike a music id given to PlaySfx, this is only a warning: the sound still plays, and loops
  // only if its own flag says so.
  if (entry->category != AudioCategory::Bgm)
    eng::Log::Warning("[AudioManager] PlayBgm received non-BGM id: " + key);
  if (!entry->clip) {
    eng::Log::Warning("[AudioManager] BGM clip is missing for id: " + key);
    return false;
  }
  if (currentBgmId_ == key && bgmSource_ && bgmSource_->IsPlaying()) return true;
  // Ends a running fade first, or two routines would drive the volume of one source.
  StopRoutine(bgmFadeRoutine_);
  bgmFadeRoutine_ = StartRoutine(MusicRoutine(entry, fadeDuration));
  return true;
}

void AudioManager::StopBgm(float fadeDuration) {
  InitializeIfNeeded();
  if (!bgmSource_) return;
  StopRoutine(bgmFadeRoutine_);
  bgmFadeRoutine_.Reset();
  // With no fade asked for or nothing playing, the stop takes effect inside this call; otherwise
  // the id is kept until the routine has faded out.
  if (fadeDuration <= 0 || !bgmSource_->IsPlaying()) {
    bgmSource_->Stop();
    currentBgmId_.clear();
    currentBgmBaseVolume_ = 1.0f;
    return;
  }
  bgmFadeRoutine_ = StartRoutine(StopMusicRoutine(fadeDuration));
}

// Moves the volume in a straight line over unscaled time, so fades also run while game time is
// paused. From 0.8 to 0 over 2 s, the volume is 0.6 after 0.5 s. A duration of 0 or less changes
// nothing, so callers set the volume themselves in that case.
eng::Routine AudioManager::Fade(float from, float to, float duration) {
  if (!bgmSource_ || duration <= 0) co_return;
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += eng::Time::UnscaledDeltaTime();
    const float t = eng::Mathf::Clamp01(elapsed / duration);
    // Fetched again each frame, because the source may be destroyed while the routine waits.
    if (auto* source = bgmSource_.Get()) source->SetVolume(from + (to - from) * t);
    co_await eng::NextFrame{};
  }
  if (auto* source = bgmSource_.Get()) source->SetVolume(to);
}

// Fades the old track out completely before the new one starts, each over fadeDuration, so a
// change with 1 s takes about 2 s. The entry is held by value, which keeps it alive across the
// waits even if the catalog is replaced.
eng::Routine AudioManager::MusicRoutine(std::shared_ptr<AudioEntry> entry, float fadeDuration) {
  if (!bgmSource_) co_return;
  if (bgmSource_->IsPlaying() && fadeDuration > 0)
    co_await Fade(bgmSource_->Volume(), 0.0f, fadeDuration);
  eng::AudioSource* source = bgmSource_.Get();
  if (!source) co_return;
  source->Stop();
  source->SetClip(entry->clip);
  source->SetLoop(entry->loop || entry->category == AudioCategory::Bgm);
  source->SetPitch(1.0f);
  // Changed only after the fade-out, so until then CurrentBgmId still names the old track.
  currentBgmId_ = entry->id;
  currentBgmBaseVolume_ = entry->volume;
  const float target = VolumeFor(currentBgmBaseVolume_, AudioCategory::Bgm);
  // Starts silent when a fade-in follows, and at the full target when there is none.
  source->SetVolume(fadeDuration > 0 ? 0.0f : target);
  source->Play();
  if (fadeDuration > 0) co_await Fade(0.0f, target, fadeDuration);
  bgmFadeRoutine_.Reset();
}

eng::Routine AudioManager::StopMusicRoutine(float fadeDuration) {
  if (auto* source = bgmSource_.Get()) co_await Fade(source->Volume(), 0.0f, fadeDuration);
  // Looked up again after the fade, since the source may have gone in the meantime; the id and
  // base volume are reset either way.
  if (auto* source = bgmSource_.Get()) source->Stop();
  currentBgmId_.clear();
  currentBgmBaseVolume_ = 1.0f;
  bgmFadeRoutine_.Reset();
}

}  // namespace game
