/*
 * Keeps a per-thread chain of trackers and files the keys read under the address of their object,
 * in the innermost tracker. UnreadKeys then walks the tree and looks objects up by address, so it
 * needs the very tree that was read, not a copy.
 */
#include "engine/io/JsonReadTracker.h"

namespace eng {

namespace {

thread_local JsonReadTracker* current = nullptr;

std::string Child(const std::string& path, std::string_view key) {
  if (path.empty()) return std::string(key);
  return path + "." + std::string(key);
}

}  // namespace

JsonReadTracker::JsonReadTracker() : previous_(current) { current = this; }

// Trackers must end in reverse order of creation, or current would point at the wrong one.
JsonReadTracker::~JsonReadTracker() { current = previous_; }

void JsonReadTracker::NoteRead(const Json& object, std::string_view key) {
  if (current && object.is_object()) current->read_[&object].emplace(key);
}

void JsonReadTracker::NoteRecord(const Json& object) {
  // The bare lookup creates an empty set, so a record with no key read still has its keys
  // reported.
  if (current && object.is_object()) current->read_[&object];
}

std::vector<std::string> JsonReadTracker::UnreadKeys(const Json& root) const {
  std::vector<std::string> out;
  Collect(root, "", out);
  return out;
}

void JsonReadTracker::Collect(const Json& node, const std::string& path,
                              std::vector<std::string>& out) const {
  if (node.is_array()) {
    for (size_t i = 0; i < node.size(); ++i) {
      Collect(node[i], path + "[" + std::to_string(i) + "]", out);
    }
    return;
  }
  if (!node.is_object()) return;
  const auto record = read_.find(&node);
  for (auto it = node.begin(); it != node.end(); ++it) {
    const std::string child = Child(path, it.key());
    // Objects without an entry are not checked themselves, but their children are still walked. An
    // unread key is listed once, without the keys below it.
    if (record != read_.end() && !record->second.count(it.key())) {
      out.push_back(child);
      continue;
    }
    Collect(it.value(), child, out);
  }
}

namespace json_detail {

void NoteKeyRead(const Json& object, std::string_view key) {
  JsonReadTracker::NoteRead(object, key);
}

void NoteRecord(const Json& object) { JsonReadTracker::NoteRecord(object); }

}  // namespace json_detail

}  // namespace eng
