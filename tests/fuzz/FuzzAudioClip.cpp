#include <cmath>

#include "engine/audio/AudioClip.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

// The sound file headers (WAV chunks, the first and last OGG pages): a clip read from any bytes
// has channels, a rate and a finite, non-negative length.
int AudioClip(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteScratchFile("clip", data, size);
  for (auto read : {&eng::AudioClip::ReadWav, &eng::AudioClip::ReadOgg}) {
    eng::AudioClip clip;
    std::string error;
    if (!read(path, clip, error)) continue;
    if (clip.Channels() <= 0 || clip.Frequency() <= 0 || !std::isfinite(clip.Length()) ||
        clip.Length() < 0.f)
      Fail("a sound file read with a bad format");
  }
  return 0;
}

}  // namespace fuzz
