#pragma once

#include <string>
#include <string_view>

namespace eng {

// Where the game reads its shipped data and writes the player's files.
class Paths {
 public:
  // The per-user folder for saves and settings. Resolution order: SetPersistentDataPath (the app
  // sets it from --data-dir or the platform's preference folder), then SQUAD_DATA_DIR, then
  // "$XDG_DATA_HOME/SquadExpedition" (or ~/.local/share/SquadExpedition). The folder is created
  // when first asked for.
  static std::string PersistentDataPath();
  static void SetPersistentDataPath(std::string path);
  // Applies SQUAD_DATA_DIR when it is set and not empty; returns true if it was applied.
  static bool InitFromEnvironment();
  // Forgets an explicit persistent path (tests).
  static void ResetPersistentDataPath();

  // The shipped data/ folder: SQUAD_ASSET_DIR, else the source tree's data folder known at build
  // time, else "data" next to the executable. SetDataPath overrides all of them.
  static std::string DataPath();
  static void SetDataPath(std::string path);
  static void ResetDataPath();

  // Joins with exactly one '/' between non-empty parts; an absolute b wins.
  static std::string Combine(std::string_view a, std::string_view b);
};

}  // namespace eng
