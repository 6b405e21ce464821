#include "engine/backend/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

SdlAudioDevice::SdlAudioDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("[Audio] No audio device: ") + SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Warning(std::string("[Audio] Cannot open the audio device: ") + Mix_GetError());
    return;
  }
  int freq = 0, chans = 0;
  Uint16 fmt = 0;
  Mix_QuerySpec(&freq, &fmt, &chans);
  frequency_ = freq;
  format_ = fmt;
  channels_ = chans;
  channelOwner_.assign(size_t(Mix_AllocateChannels(16)), 0);
  open_ = true;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [key, chunk] : pitched_) Mix_FreeChunk(chunk);
    for (auto& [key, chunk] : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioDevice::ChunkFor(const AudioClip& clip, float pitch) {
  if (clip.SourcePath().empty()) return nullptr;
  auto it = chunks_.find(clip.SourcePath());
  if (it == chunks_.end()) {
    Mix_Chunk* chunk = Mix_LoadWAV(clip.SourcePath().c_str());
    if (!chunk) Log::Warning("[Audio] Cannot load " + clip.SourcePath() + ": " + Mix_GetError());
    it = chunks_.emplace(clip.SourcePath(), chunk).first;  // a failure is remembered: logged once
  }
  Mix_Chunk* base = it->second;
  if (!base || pitch == 1.0f) return base;
  const int key = int(std::lround(pitch * 100.0f));
  auto pk = std::make_pair(clip.SourcePath(), key);
  if (auto p = pitched_.find(pk); p != pitched_.end()) return p->second;
  Mix_Chunk* resampled = Resample(base, float(key) / 100.0f);
  if (resampled) pitched_[pk] = resampled;
  return resampled ? resampled : base;
}

Mix_Chunk* SdlAudioDevice::Resample(Mix_Chunk* source, float pitch) {
  // Mixer chunks are in the device format; only 16-bit samples are resampled.
  if (SDL_AUDIO_BITSIZE(format_) != 16 || pitch == 0) return nullptr;
  const int frameBytes = 2 * channels_;
  const size_t frames = source->alen / Uint32(frameBytes);
  if (frames == 0) return nullptr;
  const double rate = std::fabs(double(pitch));
  const size_t outFrames = std::max<size_t>(1, size_t(double(frames) / rate));
  const auto* in = reinterpret_cast<const int16_t*>(source->abuf);
  auto* out = static_cast<int16_t*>(SDL_malloc(outFrames * size_t(frameBytes)));
  if (!out) return nullptr;
  for (size_t f = 0; f < outFrames; ++f) {
    double pos = double(f) * rate;
    if (pitch < 0) pos = double(frames - 1) - pos;
    pos = std::clamp(pos, 0.0, double(frames - 1));
    const size_t i0 = size_t(pos);
    const size_t i1 = std::min(i0 + 1, frames - 1);
    const double t = pos - double(i0);
    for (int c = 0; c < channels_; ++c) {
      const double a = in[i0 * size_t(channels_) + size_t(c)];
      const double b = in[i1 * size_t(channels_) + size_t(c)];
      out[f * size_t(channels_) + size_t(c)] = int16_t(std::lround(a + (b - a) * t));
    }
  }
  Mix_Chunk* chunk =
      Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out), Uint32(outFrames * size_t(frameBytes)));
  if (!chunk) {
    SDL_free(out);
    return nullptr;
  }
  chunk->allocated = 1;  // the mixer frees the buffer with the chunk
  return chunk;
}

AudioDevice::VoiceId SdlAudioDevice::Play(const std::shared_ptr<AudioClip>& clip,
                                          const PlayParams& params) {
  if (!clip) return 0;
  if (!open_) return fallback_.Play(clip, params);
  Voice v;
  v.loop = params.loop;
  const double rate = std::fabs(double(params.pitch));
  v.endTime = rate > 0 ? Time::UnscaledTimePrecise() + double(clip->Length()) / rate : 0;
  v.held = rate <= 0;
  if (!v.held) {
    if (Mix_Chunk* chunk = ChunkFor(*clip, params.pitch)) {
      int channel = Mix_PlayChannel(-1, chunk, params.loop ? -1 : 0);
      if (channel < 0) {
        channelOwner_.resize(size_t(Mix_AllocateChannels(int(channelOwner_.size()) + 8)), 0);
        channel = Mix_PlayChannel(-1, chunk, params.loop ? -1 : 0);
      }
      if (channel >= 0) {
        Mix_Volume(channel,
                   int(std::lround(std::clamp(params.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
        if (size_t(channel) >= channelOwner_.size()) channelOwner_.resize(size_t(channel) + 1, 0);
        v.channel = channel;
      }
    }
  }
  const VoiceId id = nextId_++;
  if (v.channel >= 0) {
    if (VoiceId old = channelOwner_[size_t(v.channel)]) voices_.erase(old);
    channelOwner_[size_t(v.channel)] = id;
  }
  voices_[id] = v;
  return id;
}

void SdlAudioDevice::Forget(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (it->second.channel >= 0 && channelOwner_[size_t(it->second.channel)] == voice)
    channelOwner_[size_t(it->second.channel)] = 0;
  voices_.erase(it);
}

void SdlAudioDevice::Stop(VoiceId voice) {
  if (!open_) return fallback_.Stop(voice);
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (it->second.channel >= 0 && channelOwner_[size_t(it->second.channel)] == voice)
    Mix_HaltChannel(it->second.channel);
  Forget(voice);
}

bool SdlAudioDevice::IsPlaying(VoiceId voice) {
  if (!open_) return fallback_.IsPlaying(voice);
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  const Voice& v = it->second;
  if (v.held) return true;
  if (v.channel >= 0) {
    if (channelOwner_[size_t(v.channel)] == voice && Mix_Playing(v.channel)) return true;
  } else if (v.loop || Time::UnscaledTimePrecise() < v.endTime) {
    return true;  // silent clip: timed like the fake
  }
  Forget(voice);
  return false;
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
  if (!open_) return fallback_.SetVolume(voice, volume);
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.channel < 0) return;
  if (channelOwner_[size_t(it->second.channel)] != voice) return;
  Mix_Volume(it->second.channel, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlAudioDevice::SetLoop(VoiceId voice, bool loop) {
  if (!open_) return fallback_.SetLoop(voice, loop);
  // The mixer fixes looping when a channel starts; the flag applies to silent voices and to the
  // next play of the source.
  auto it = voices_.find(voice);
  if (it != voices_.end() && it->second.channel < 0) it->second.loop = loop;
}

void SdlAudioDevice::SetPaused(bool paused) {
  if (!open_) return;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

}  // namespace eng
