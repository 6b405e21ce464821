#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/io/Json.h"

namespace eng {

// Records, on this thread while it lives, which keys of which JSON objects readers consumed, so
// that a loader can report authored keys that nothing read (usually typos). A key counts as read
// when it goes through JsonRead, JsonFind or JsonMarkRead (and AssetReader's Read, Find, Has and
// MarkRead); an object counts as a record, whose every key must be read, once one of its keys is
// read that way or it is read whole into a type with a ReadJson. Objects copied out whole (into a
// Json field) and the keys of string maps are the reader's own business and are not checked.
// Trackers nest: the innermost one records. The tree must stay unchanged while tracked.
class JsonReadTracker {
 public:
  JsonReadTracker();
  ~JsonReadTracker();
  JsonReadTracker(const JsonReadTracker&) = delete;
  JsonReadTracker& operator=(const JsonReadTracker&) = delete;

  // Paths below `root` ("speed", "stats.hp", "levels[2].cost") of the keys of record objects that
  // nothing read, in document order.
  std::vector<std::string> UnreadKeys(const Json& root) const;

  // Called by the reading functions; nothing happens without an active tracker.
  static void NoteRead(const Json& object, std::string_view key);
  static void NoteRecord(const Json& object);

 private:
  void Collect(const Json& node, const std::string& path, std::vector<std::string>& out) const;

  std::unordered_map<const Json*, std::unordered_set<std::string>> read_;
  JsonReadTracker* previous_ = nullptr;
};

}  // namespace eng
