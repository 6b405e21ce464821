/*
 * Loads JSON assets into an id-indexed store in two phases. LoadFolder first reads each object
 * into a pending list, then, if nothing failed, resolves references against the pending and the
 * stored assets together. The store is touched only after both phases end without errors, and
 * errors are collected so that one run can report several. The ordered list and the id map hold
 * the same assets and must change together. LoadResourceAsset uses the same read and resolve
 * helpers but hands its asset to the caller instead of storing it.
 */
#include "engine/io/AssetDatabase.h"

#include <filesystem>

#include "engine/io/File.h"
#include "engine/io/Paths.h"

namespace eng {

namespace {

// An asset that was read but is not stored yet; its position in the file is kept so that resolve
// errors can name it.
struct Pending {
  std::shared_ptr<Asset> asset;
  std::string location;
};

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

// Builds the message prefix. File "a.json", location "[2]" and key "id" give "a.json: [2].id";
// with an empty location the dot is dropped: "a.json: id". A key that is itself an index also
// follows without a dot.
std::string Where(const std::string& file, const std::string& location, std::string_view key) {
  std::string where = file + ": " + location;
  if (!location.empty() && !key.empty() && key.front() != '[') where += '.';
  where += key;
  return where;
}

// Creates and reads one asset object; on failure appends an error and returns null.
std::shared_ptr<Asset> ReadAsset(const Json& object, const std::string& file,
                                 const std::string& location, bool idRequired,
                                 std::vector<std::string>& errors) {
  if (!object.is_object()) {
    // With an empty key Where ends in ": " for a single-asset file but in "[2]" for an array
    // entry, so the separator is added only for the latter.
    errors.push_back(Where(file, location, "") + (location.empty() ? "" : ": ") +
                     "expected an asset object, found " + json_detail::Describe(object));
    return nullptr;
  }
  auto typeIt = object.find("type");
  if (typeIt == object.end() || !typeIt->is_string() || typeIt->get<std::string>().empty()) {
    errors.push_back(Where(file, location, "type") + ": missing asset type");
    return nullptr;
  }
  std::string type = typeIt->get<std::string>();
  std::string id;
  auto idIt = object.find("id");
  // A null id counts as absent, not as a wrong type; whether that is an error depends on
  // idRequired.
  if (idIt != object.end() && !idIt->is_null()) {
    if (!idIt->is_string()) {
      errors.push_back(Where(file, location, "id") + ": expected a string, found " +
                       json_detail::Describe(*idIt));
      return nullptr;
    }
    id = idIt->get<std::string>();
  }
  if (id.empty() && idRequired) {
    errors.push_back(Where(file, location, "id") + ": missing asset id");
    return nullptr;
  }
  std::shared_ptr<Asset> asset = AssetTypes::Create(type);
  if (!asset) {
    errors.push_back(Where(file, location, "type") + ": unknown asset type '" + type + "'");
    return nullptr;
  }
  // Filled in before Read runs. The source file is needed again by ResolveAsset and by
  // duplicate-id messages.
  asset->id = id;
  asset->type = type;
  asset->sourceFile = file;
  AssetReader reader(object, file, location);
  try {
    reader.ReadInto(*asset);
  } catch (const JsonError& e) {
    // JsonError carries the key, so the message can point at the field; the handler below can name
    // only the object.
    errors.push_back(Where(file, location, e.Key()) + ": " + e.Reason());
    return nullptr;
  } catch (const std::exception& e) {
    errors.push_back(Where(file, location, "") + (location.empty() ? "" : ": ") + e.what());
    return nullptr;
  }
  return asset;
}

// An exception from Resolve becomes one more entry in the list, so the remaining assets still get
// resolved and reported.
void ResolveAsset(Asset& asset, const std::string& location, const AssetResolver::Lookup& lookup,
                  std::vector<std::string>& errors) {
  AssetResolver resolver(lookup, asset.sourceFile, location, errors);
  try {
    asset.Resolve(resolver);
  } catch (const std::exception& e) {
    resolver.Error("", e.what());
  }
}

// Tests only the first path component: "Resources/ui/a.json" is skipped, while
// "units/Resources/a.json" is loaded.
bool IsSkippedFolder(const std::filesystem::path& relative) {
  auto first = relative.begin();
  if (first == relative.end()) return false;
  std::string top = first->string();
  if (++first == relative.end()) return false;  // a file directly in the folder
  return top == "Localization" || top == "Resources";
}

}  // namespace

bool AssetDatabase::LoadFolder(const std::string& folder, std::string* error) {
  if (!File::DirectoryExists(folder)) {
    if (error) *error = folder + ": no such folder";
    return false;
  }
  std::vector<std::string> errors;
  std::vector<Pending> pending;
  // Catches ids repeated within this load, which byId_ cannot show because it is not updated until
  // the end.
  std::unordered_map<std::string, std::string> newIds;  // id -> file that defines it

  for (const std::string& path : File::ListFiles(folder, ".json", true)) {
    std::filesystem::path relative = std::filesystem::path(path).lexically_relative(folder);
    if (IsSkippedFolder(relative)) continue;
    const std::string file = relative.generic_string();

    std::string text;
    std::string readError;
    if (!File::ReadAllText(path, text, &readError)) {
      errors.push_back(file + ": " + readError);
      continue;
    }
    Json json;
    std::string parseError;
    if (!JsonParse(text, json, &parseError)) {
      errors.push_back(file + ": " + parseError);
      continue;
    }
    // The pointers refer into `json`, which must stay unchanged while they are used. An empty
    // array yields no objects and is not an error.
    std::vector<std::pair<const Json*, std::string>> objects;
    if (json.is_array()) {
      for (size_t i = 0; i < json.size(); ++i) {
        objects.emplace_back(&json[i], "[" + std::to_string(i) + "]");
      }
    } else {
      objects.emplace_back(&json, "");
    }
    for (const auto& [object, location] : objects) {
      std::shared_ptr<Asset> asset = ReadAsset(*object, file, location, true, errors);
      if (!asset) continue;
      // Stored assets are not replaced, so loading the same assets again fails here unless Clear
      // is called first.
      if (byId_.count(asset->id)) {
        errors.push_back(Where(file, location, "id") + ": duplicate asset id '" + asset->id +
                         "' (already loaded from " + byId_.at(asset->id)->sourceFile + ")");
        continue;
      }
      // emplace keeps an existing entry, so on a duplicate it->second is the file that defined the
      // id first, possibly this same file.
      auto [it, inserted] = newIds.emplace(asset->id, file);
      if (!inserted) {
        errors.push_back(Where(file, location, "id") + ": duplicate asset id '" + asset->id +
                         "' (also in " + it->second + ")");
        continue;
      }
      pending.push_back({std::move(asset), location});
    }
  }

  // Skipped after read errors: an asset that failed to read would be missing from the lookup and
  // cause misleading unknown-id errors.
  if (errors.empty()) {
    std::unordered_map<std::string, std::shared_ptr<Asset>> byNewId;
    for (const auto& p : pending) byNewId.emplace(p.asset->id, p.asset);
    // Because all new assets are already indexed, references may point forward to later files or
    // form cycles. An id cannot be in both maps, as the duplicate check above refused it.
    AssetResolver::Lookup lookup = [&](const std::string& id) -> std::shared_ptr<Asset> {
      auto it = byNewId.find(id);
      if (it != byNewId.end()) return it->second;
      auto old = byId_.find(id);
      return old == byId_.end() ? nullptr : old->second;
    };
    for (const auto& p : pending) ResolveAsset(*p.asset, p.location, lookup, errors);
  }

  if (!errors.empty()) {
    if (error) *error = Join(errors);
    return false;
  }
  // Nothing below reports an error, so the load is committed here. The map gets its copy first,
  // because the move leaves p.asset null.
  for (auto& p : pending) {
    byId_.emplace(p.asset->id, p.asset);
    assets_.push_back(std::move(p.asset));
  }
  root_ = folder;
  return true;
}

bool AssetDatabase::Add(std::shared_ptr<Asset> asset, std::string* error) {
  if (!asset || asset->id.empty()) {
    if (error) *error = "asset without an id";
    return false;
  }
  if (byId_.count(asset->id)) {
    if (error) *error = "duplicate asset id '" + asset->id + "'";
    return false;
  }
  // Fills in the name that wrong-type messages print, taken from the object's dynamic class. It
  // stays empty if that class is not registered.
  if (asset->type.empty()) asset->type = AssetTypes::NameOf(std::type_index(typeid(*asset)));
  byId_.emplace(asset->id, asset);
  assets_.push_back(std::move(asset));
  return true;
}

// root_ is kept, so resources still load from the same folder. AssetRefs hold weak pointers and
// expire once nobody else owns their targets.
void AssetDatabase::Clear() {
  assets_.clear();
  byId_.clear();
}

std::shared_ptr<Asset> AssetDatabase::Find(std::string_view id) const {
  auto it = byId_.find(std::string(id));
  return it == byId_.end() ? nullptr : it->second;
}

std::shared_ptr<Asset> AssetDatabase::LoadResourceAsset(std::string_view path,
                                                        std::string* error) const {
  // Resource paths are names chosen by code; still, keep them inside the Resources folder.
  std::filesystem::path relative = std::filesystem::path(std::string(path)).lexically_normal();
  // Normalizing first moves any escape to the front: "ui/../../x" becomes "../x" and is refused,
  // while "ui/../x" becomes "x". The empty test must come first, since an empty path has no first
  // component to read.
  if (path.empty() || relative.is_absolute() || relative.begin()->string() == "..") {
    if (error) *error = std::string(path) + ": not a resource path";
    return nullptr;
  }
  const std::string root = root_.empty() ? Paths::DataPath() : root_;
  const std::string file = "Resources/" + relative.generic_string() + ".json";
  std::string text;
  std::string readError;
  if (!File::ReadAllText(Paths::Combine(root, file), text, &readError)) {
    if (error) *error = file + ": " + readError;
    return nullptr;
  }
  Json json;
  std::string parseError;
  if (!JsonParse(text, json, &parseError)) {
    if (error) *error = file + ": " + parseError;
    return nullptr;
  }
  std::vector<std::string> errors;
  std::shared_ptr<Asset> asset = ReadAsset(json, file, "", false, errors);
  if (asset) {
    // A resource without an id is named by its normalized path, such as "ui/menu".
    if (asset->id.empty()) asset->id = relative.generic_string();
    // References are looked up only among stored assets, so one resource cannot refer to another
    // that was merely loaded through here.
    AssetResolver::Lookup lookup = [this](const std::string& id) { return Find(id); };
    ResolveAsset(*asset, "", lookup, errors);
  }
  // Covers read and resolve failures alike: ReadAsset adds an error whenever it returns null.
  if (!errors.empty()) {
    if (error) *error = Join(errors);
    return nullptr;
  }
  return asset;
}

}  // namespace eng
