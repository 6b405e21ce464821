/*
 * Writes the input to a scratch file, loads it as a string table and, when that succeeds, looks up
 * one key.
 */
#include "engine/io/StringTable.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

int StringTable(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteScratchFile("Strings.json", data, size);
  eng::StringTable table("fuzz");
  std::string error;
  if (table.LoadFile(path, &error)) {
    std::string text;
    table.TryGet("title", text);
  }
  return 0;
}

}  // namespace fuzz
