#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Entry functions for the fuzz targets. Each takes one input of outside data, feeds it to the
// reader it names and returns 0; a fault shows as a crash or a sanitizer report. The fuzzer
// driver (tools/fuzz) and the corpus replay test call the same functions, so an input the fuzzer
// found stays fixed once it is in tests/fuzz/corpus/<name>/.
namespace fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);
using Hook = void (*)();

// A target that needs a live game builds it once in `init` (before the first input) and frees it
// in `shutdown`; both may be null.
struct Target {
  const char* name;  // also the corpus folder's name
  Entry entry;
  Hook init;
  Hook shutdown;
};

int SaveFile(const std::uint8_t* data, std::size_t size);
int SaveRecord(const std::uint8_t* data, std::size_t size);
int Json(const std::uint8_t* data, std::size_t size);
int AssetFile(const std::uint8_t* data, std::size_t size);
int StringTable(const std::uint8_t* data, std::size_t size);
int Theme(const std::uint8_t* data, std::size_t size);
int RichText(const std::uint8_t* data, std::size_t size);
int SaveRestore(const std::uint8_t* data, std::size_t size);
void SaveRestoreInit();
void SaveRestoreShutdown();
int AudioSettings(const std::uint8_t* data, std::size_t size);
void AudioSettingsInit();
void AudioSettingsShutdown();
int LocalizationFolder(const std::uint8_t* data, std::size_t size);
int DesktopUser(const std::uint8_t* data, std::size_t size);
int AudioClip(const std::uint8_t* data, std::size_t size);

std::span<const Target> Targets();

// The input as text (it may hold any bytes).
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
// A check the reader's contract demands failed: reported like a crash, so the fuzzer keeps the
// input.
[[noreturn]] void Fail(const char* what);
// Writes the input to `name` in a folder private to this process and returns its path.
std::string WriteScratchFile(std::string_view name, const std::uint8_t* data, std::size_t size);
// The process's scratch folder (made again when missing), and its removal.
std::string ScratchFolder();
void RemoveScratchFolder();

}  // namespace fuzz
