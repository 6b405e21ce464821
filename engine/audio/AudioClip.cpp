/*
 * Works out a clip's channels, rate, sample count and length from the bytes of a WAV or OGG Vorbis
 * file, without decoding any sound. Load resolves the path, looks in a cache shared by the whole
 * process and, on a miss, hands a new clip to the reader chosen by file extension. The readers
 * fill in the clip only after every check has passed, so a failure leaves its fields as they were.
 * Create skips files and cache and derives the sample count from a given length.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Text.h"
#include "engine/io/File.h"
#include "engine/io/Paths.h"

namespace eng {

namespace {

// Assembles the value byte by byte, so the result does not depend on the machine's byte order: 44
// AC 00 00 in hex gives 44100. Widening to unsigned first keeps the shift by 24 out of a sign bit.
std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

bool AudioClip::ReadWav(const std::string& path, AudioClip& clip, std::string& error) {
  std::vector<unsigned char> d;
  if (!File::ReadAllBytes(path, d)) {
    error = "cannot open " + path;
    return false;
  }
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 ||
      std::memcmp(d.data() + 8, "WAVE", 4) != 0) {
    error = "not a WAV file: " + path;
    return false;
  }
  size_t pos = 12;
  int channels = 0, rate = 0, blockAlign = 0;
  std::uint32_t dataSize = 0;
  bool haveFmt = false, haveData = false;
  // Visits the chunks in file order and passes over unknown ones. The condition guarantees that
  // the 8-byte chunk header can be read, and a repeated chunk replaces the values of the earlier
  // one.
  while (pos + 8 <= d.size()) {
    const std::uint32_t size = Le32(d.data() + pos + 4);
    const unsigned char* body = d.data() + pos + 8;
    const size_t available = d.size() - pos - 8;
    if (std::memcmp(d.data() + pos, "fmt ", 4) == 0 && available >= 16) {
      channels = Le16(body + 2);
      rate = int(Le32(body + 4));
      blockAlign = Le16(body + 12);
      haveFmt = true;
    } else if (std::memcmp(d.data() + pos, "data", 4) == 0) {
      // A truncated file still plays what it holds.
      dataSize = std::uint32_t(std::min<size_t>(size, available));
      haveData = true;
    }
    // Chunks are padded to an even length, so a chunk of 5 bytes advances by 8 + 5 + 1 = 14.
    pos += 8 + size_t(size) + (size & 1);  // in size_t: a chunk size near 4 GB must not wrap
  }
  // Beyond rejecting missing chunks, this keeps zero out of the two divisions below. A rate too
  // large for int turns negative and is refused as well.
  if (!haveFmt || !haveData || channels <= 0 || rate <= 0 || blockAlign <= 0) {
    error = "malformed WAV file: " + path;
    return false;
  }
  clip.channels_ = channels;
  clip.frequency_ = rate;
  // One block holds a sample for every channel, so this counts per channel and drops an incomplete
  // last block. At 44100 Hz with 4-byte blocks, 176400 bytes give 44100 samples, or one second.
  clip.samples_ = dataSize / std::uint32_t(blockAlign);
  clip.length_ = float(double(clip.samples_) / rate);
  return true;
}

bool AudioClip::ReadOgg(const std::string& path, AudioClip& clip, std::string& error) {
  std::vector<unsigned char> d;
  if (!File::ReadAllBytes(path, d)) {
    error = "cannot open " + path;
    return false;
  }
  // First page: the Vorbis identification header holds channels and rate.
  if (d.size() < 58 || std::memcmp(d.data(), "OggS", 4) != 0) {
    error = "not an OGG file: " + path;
    return false;
  }
  const size_t segments = d[26];
  // The packet starts after the 27-byte page header and its segment table: with one segment, at
  // byte 28.
  const size_t packet = 27 + segments;
  if (packet + 16 > d.size() || d[packet] != 1 || std::memcmp(d.data() + packet + 1, "vorbis", 6)) {
    error = "not an OGG Vorbis file: " + path;
    return false;
  }
  const int channels = d[packet + 11];
  const int rate = int(Le32(d.data() + packet + 12));
  // Last page: its granule position is the total sample count.
  long long granule = -1;
  // Searches backwards from the last place where a whole page header fits. The index is unsigned,
  // so the loop leaves at 0 by a break instead of counting below it.
  for (size_t i = d.size() >= 27 ? d.size() - 27 : 0;; --i) {
    if (std::memcmp(d.data() + i, "OggS", 4) == 0) {
      granule = 0;
      // The position is stored low byte first, so the eight bytes are read from the highest down.
      for (int b = 7; b >= 0; --b) granule = (granule << 8) | d[i + 6 + b];
      break;
    }
    if (i == 0) break;
  }
  if (channels <= 0 || rate <= 0 || granule < 0) {
    error = "malformed OGG file: " + path;
    return false;
  }
  clip.channels_ = channels;
  clip.frequency_ = rate;
  clip.samples_ = granule;
  clip.length_ = float(double(granule) / rate);
  return true;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string* error) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::shared_ptr<AudioClip>> cache;
  const std::string full = Paths::Combine(Paths::DataPath(), path);
  // The lock is held while the file is read, so two threads asking for the same clip read it once
  // and share one object.
  std::lock_guard lock(mutex);
  if (auto it = cache.find(full); it != cache.end()) return it->second;
  auto clip = std::make_shared<AudioClip>();
  clip->path_ = full;
  // "sfx/hit.ogg" becomes "hit". Without a slash, npos + 1 wraps to 0 and the whole path is used.
  clip->name_ = path.substr(path.find_last_of('/') + 1);
  if (auto dot = clip->name_.rfind('.'); dot != std::string::npos) clip->name_.resize(dot);
  std::string message;
  const bool ok = Text::EndsWithIgnoreCase(full, ".ogg") ? ReadOgg(full, *clip, message)
                                                         : ReadWav(full, *clip, message);
  // A failure is not cached, so a later call tries the file again.
  if (!ok) {
    if (error) *error = message;
    return nullptr;
  }
  cache[full] = clip;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds, int frequency,
                                             int channels) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->frequency_ = std::max(frequency, 1);
  clip->channels_ = std::max(channels, 1);
  clip->length_ = std::max(lengthSeconds, 0.0f);
  // Uses the limited values from above: 0.5 seconds at 44100 Hz gives 22050 samples.
  clip->samples_ = static_cast<long long>(double(clip->length_) * clip->frequency_);
  return clip;
}

}  // namespace eng
