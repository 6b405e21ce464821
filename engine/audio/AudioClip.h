#pragma once

#include <memory>
#include <string>

namespace eng {

// A sound asset. The engine reads only the header of a WAV or OGG (Vorbis) file to know its
// length; the audio device decodes the samples itself.
class AudioClip {
 public:
  // A relative path is taken under the data folder. Cached by path; null with an error text when
  // the file is missing or not a readable WAV/OGG.
  static std::shared_ptr<AudioClip> Load(const std::string& path, std::string* error = nullptr);
  // A clip without a file (tests, generated sounds): the device treats it as silence.
  static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds,
                                           int frequency = 44100, int channels = 1);

  const std::string& Name() const { return name_; }
  // Length in seconds at pitch 1.
  float Length() const { return length_; }
  int Frequency() const { return frequency_; }
  int Channels() const { return channels_; }
  long long Samples() const { return samples_; }
  // Absolute path of the file, empty for generated clips.
  const std::string& SourcePath() const { return path_; }

  // The header readers behind Load, uncached: false with an error text when the file is missing
  // or malformed.
  static bool ReadWav(const std::string& path, AudioClip& clip, std::string& error);
  static bool ReadOgg(const std::string& path, AudioClip& clip, std::string& error);

 private:
  std::string name_;
  std::string path_;
  float length_ = 0;
  int frequency_ = 44100;
  int channels_ = 1;
  long long samples_ = 0;
};

}  // namespace eng
