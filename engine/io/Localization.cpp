/*
 * Keeps named string tables in one shared state that lookups fill on demand. Get and HasTable go
 * through Table, which runs the default load at most once. A successful Load, SetTable and Clear
 * also mark the state as loaded, so a later lookup does not replace their result with the default
 * folder.
 */
#include "engine/io/Localization.h"

#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "engine/io/Paths.h"

namespace eng {

namespace {

struct State {
  std::map<std::string, StringTable, std::less<>> tables;
  bool loaded = false;
};

State& Current() {
  static State state;
  return state;
}

void EnsureLoaded() {
  if (Current().loaded) return;
  // Set before the work, so a missing folder or a bad file is tried once and not on every lookup.
  Current().loaded = true;
  const std::string folder = Paths::Combine(Paths::DataPath(), "Localization");
  if (!File::DirectoryExists(folder)) return;
  std::string error;
  if (!Localization::Load(folder, &error)) Log::Error("Localization: " + error);
}

}  // namespace

bool Localization::Load(const std::string& folder, std::string* error) {
  if (!File::DirectoryExists(folder)) {
    if (error) *error = folder + ": no such folder";
    return false;
  }
  // Tables gather in a local map; a file that fails returns before the swap below.
  std::map<std::string, StringTable, std::less<>> tables;
  for (const std::string& path : File::ListFiles(folder, ".json", false)) {
    // The file name without its extension names the table: "Menu.json" gives "Menu".
    std::string name = std::filesystem::path(path).stem().string();
    StringTable table(name);
    if (!table.LoadFile(path, error)) return false;
    tables.insert_or_assign(name, std::move(table));
  }
  Current().tables = std::move(tables);
  Current().loaded = true;
  return true;
}

std::string Localization::Get(std::string_view table, std::string_view key) {
  const StringTable* found = Table(table);
  return found ? found->Get(key) : std::string();
}

const StringTable* Localization::Table(std::string_view table) {
  EnsureLoaded();
  auto it = Current().tables.find(table);
  // The pointer aims into the shared map, so Load or Clear leaves it dangling.
  return it == Current().tables.end() ? nullptr : &it->second;
}

bool Localization::HasTable(std::string_view table) { return Table(table) != nullptr; }

void Localization::SetTable(StringTable table) {
  Current().loaded = true;
  std::string name = table.Name();
  Current().tables.insert_or_assign(std::move(name), std::move(table));
}

void Localization::Clear() {
  Current().tables.clear();
  Current().loaded = true;
}

}  // namespace eng
