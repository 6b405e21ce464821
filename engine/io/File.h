#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Bytes.h"

namespace eng {

// File access for the engine and the game. Text is UTF-8. Failures return false and, when asked,
// a readable error text; nothing throws.
class File {
 public:
  static bool Exists(const std::string& path);  // a regular file
  static bool DirectoryExists(const std::string& path);
  // Anything at the path: a file, a folder or another kind of entry. Readers of the player's
  // files use it, so that a folder in a file's place is reported instead of taken for no file.
  static bool PathExists(const std::string& path);

  static constexpr std::size_t kNoSizeLimit = static_cast<std::size_t>(-1);

  // Reads a regular file (or one a link leads to) whole; anything else (a folder, a pipe, a
  // device) and a file larger than `maxBytes` fail without blocking. Text strips one leading
  // UTF-8 byte-order mark.
  static bool ReadAllText(const std::string& path, std::string& out, std::string* error = nullptr,
                          std::size_t maxBytes = kNoSizeLimit);
  static bool ReadAllBytes(const std::string& path, Bytes& out, std::string* error = nullptr,
                           std::size_t maxBytes = kNoSizeLimit);

  // Atomic replace: the data goes to a uniquely named temporary file in the same folder, is
  // flushed to disk, and is then renamed over the target, so readers see either the old or the
  // new content and a failure leaves the old file untouched. Missing parent folders are created.
  // Temporaries of the same target that a killed write left behind (".name.tmp." and six
  // letters or digits, not locked by a live writer) are removed first; nothing else is touched.
  static bool WriteAllText(const std::string& path, std::string_view text, bool withBom = false,
                           std::string* error = nullptr);
  static bool WriteAllBytes(const std::string& path, ByteView bytes, std::string* error = nullptr);
  // Writes under the file's own name (created owner-only, or emptied first) and flushes it to
  // disk, without the atomic replace: a crash can leave it partly written. For a temporary that
  // Move then renames into place, so the data and the folder are each flushed once.
  static bool WriteAllTextFlushed(const std::string& path, std::string_view text,
                                  bool withBom = false, std::string* error = nullptr);

  // The last modification time of a file, in system clock time (UTC based).
  static bool LastWriteTime(const std::string& path, std::chrono::system_clock::time_point& out,
                            std::string* error = nullptr);

  // True when the file is gone afterwards (also when it never existed).
  static bool Delete(const std::string& path, std::string* error = nullptr);
  static bool Copy(const std::string& from, const std::string& to, bool overwrite = true,
                   std::string* error = nullptr);
  static bool Move(const std::string& from, const std::string& to, std::string* error = nullptr);
  // Renames whatever is at `path` (a file, a folder, a link, a pipe) to `to`, or to `to` + "-2",
  // "-3" ... when that name is taken: nothing is ever replaced. `movedTo` gets the name used.
  static bool MoveAside(const std::string& path, const std::string& to, std::string& movedTo,
                        std::string* error = nullptr);
  static bool CreateDirectories(const std::string& path, std::string* error = nullptr);

  // Regular files in `dir` whose name ends with `extension` (".json" or "json"; empty = all), as
  // paths that start with `dir`, sorted by path so that the order is stable.
  static std::vector<std::string> ListFiles(const std::string& dir, std::string_view extension,
                                            bool recursive);

  // Test hook: called before each step of an atomic or flushed write ("open", "write", "sync",
  // "rename") and before the rename of a Move; returning true makes that step fail as if the
  // system had refused it.
  using WriteFaultHook = std::function<bool(std::string_view step)>;
  static void SetWriteFaultHookForTests(WriteFaultHook hook);
};

}  // namespace eng
