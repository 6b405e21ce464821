/*
 * Keeps one process-wide device pointer and falls back to the shared fake while it is null.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/FakeAudioDevice.h"

namespace eng {

namespace {
AudioDevice* g_device = nullptr;
}

AudioDevice& AudioDevice::Current() {
  if (g_device) return *g_device;
  return FakeAudioDevice::Shared();
}

void AudioDevice::SetCurrent(AudioDevice* device) { g_device = device; }

}  // namespace eng
