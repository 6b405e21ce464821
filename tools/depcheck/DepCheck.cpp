// depcheck: fails (exit 1) on an include that crosses a boundary of the source tree:
//   - engine/ includes game/, or any engine file outside engine/backend/sdl includes SDL;
//   - an engine folder includes an engine folder that the engine folder file does not list
//     under it;
//   - game/ includes SDL, OpenSSL, nlohmann, a backend, a generated header other than
//     squad/Settings.h, or a file of a higher layer (layers.txt);
//   - game/ code of a layer the layer file's "handed-over" line names finds a collaborator
//     itself, through a static X::Instance() or a scene search (FindFirst, FindAll), instead of
//     having it handed over where the scene is composed;
//   - tests/ and bench/ include the SDL backend outside the SDL tests, the gallery and the
//     drawing benchmarks (the folders the build links it into).
// Usage: depcheck SOURCE_DIR LAYER_FILE ENGINE_FOLDER_FILE

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
  int rank = 0;
  std::string prefix;
};

struct Include {
  std::string target;
  bool angled = false;
  int line = 0;
};

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// An engine folder and the engine folders it may include besides itself.
struct EngineFolder {
  std::string folder;
  std::vector<std::string> uses;
};

// Lines "folder: used folders", folders below engine/.
std::vector<EngineFolder> ReadEngineFolders(const fs::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file.string();
    return {};
  }
  std::vector<EngineFolder> folders;
  std::string text;
  int lineNo = 0;
  while (std::getline(in, text)) {
    ++lineNo;
    if (const auto hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    const auto colon = text.find(':');
    std::istringstream head(text.substr(0, colon));
    EngineFolder entry;
    if (colon == std::string::npos || !(head >> entry.folder)) {
      error = file.string() + ":" + std::to_string(lineNo) + ": a line reads \"folder: folders\"";
      return {};
    }
    std::istringstream uses(text.substr(colon + 1));
    for (std::string used; uses >> used;) entry.uses.push_back(used);
    folders.push_back(std::move(entry));
  }
  return folders;
}

// The listed folder holding a path below engine/ (the longest that matches), or null.
const EngineFolder* EngineFolderOf(const std::vector<EngineFolder>& folders,
                                   const std::string& path) {
  const EngineFolder* best = nullptr;
  for (const EngineFolder& entry : folders)
    if (StartsWith(path, entry.folder + "/") &&
        (!best || entry.folder.size() > best->folder.size()))
      best = &entry;
  return best;
}

struct LayerFile {
  std::vector<Layer> layers;
  std::set<int> handedOver;  // the layers whose code gets its collaborators handed over
};

LayerFile ReadLayers(const fs::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file.string();
    return {};
  }
  LayerFile result;
  std::vector<Layer>& layers = result.layers;
  std::string text;
  int lineNo = 0;
  while (std::getline(in, text)) {
    ++lineNo;
    if (const auto hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    std::istringstream words(text);
    int rank = 0;
    if (text.find_first_not_of(" \t") != std::string::npos &&
        text.compare(text.find_first_not_of(" \t"), 11, "handed-over") == 0) {
      std::string word;
      words >> word;
      int held = 0;
      while (words >> held) result.handedOver.insert(held);
      words.clear();
      std::string rest;
      if (words >> rest || result.handedOver.empty() || *result.handedOver.begin() <= 0)
        error = file.string() + ":" + std::to_string(lineNo) + ": handed-over takes layers";
      continue;
    }
    if (!(words >> rank)) {
      if (text.find_first_not_of(" \t\r") != std::string::npos)
        error = file.string() + ":" + std::to_string(lineNo) + ": a line starts with its layer";
      continue;
    }
    std::string prefix;
    while (words >> prefix) layers.push_back({rank, prefix});
  }
  return result;
}

// How well the prefix covers the path: twice the characters of the path it covers, plus one
// for a named first folder, or 0 when it does not match. A prefix matches whole folders only;
// "*" matches any one folder, so "*/Views" covers "Battle/Views" and beats "Battle", while a
// named "Battle/Views" beats the wildcard.
size_t MatchLength(const std::string& prefix, const std::string& path) {
  std::string p = prefix;
  std::string rest = path;
  size_t wildcard = 0;
  if (StartsWith(p, "*/")) {
    const auto slash = rest.find('/');
    if (slash == std::string::npos) return 0;
    wildcard = slash + 1;
    rest = rest.substr(wildcard);
    p = p.substr(2);
  }
  if (!StartsWith(rest, p)) return 0;
  if (rest.size() <= p.size() || rest[p.size()] != '/') return 0;
  return (wildcard + p.size()) * 2 + (wildcard == 0 ? 1 : 0);
}

// The rank of a path below game/, or 0 when no layer names it.
int RankOf(const std::vector<Layer>& layers, const std::string& path, std::string* prefix) {
  size_t best = 0;
  int rank = 0;
  for (const Layer& layer : layers) {
    const size_t length = MatchLength(layer.prefix, path);
    if (length > best) {
      best = length;
      rank = layer.rank;
      if (prefix) *prefix = layer.prefix;
    }
  }
  return rank;
}

std::vector<Include> ReadIncludes(const fs::path& file) {
  std::vector<Include> includes;
  std::ifstream in(file);
  std::string text;
  int lineNo = 0;
  while (std::getline(in, text)) {
    ++lineNo;
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos || text[i] != '#') continue;
    i = text.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || text.compare(i, 7, "include") != 0) continue;
    i = text.find_first_of("\"<", i + 7);
    if (i == std::string::npos) continue;
    const char close = text[i] == '<' ? '>' : '"';
    const size_t end = text.find(close, i + 1);
    if (end == std::string::npos) continue;
    includes.push_back({text.substr(i + 1, end - i - 1), close == '>', lineNo});
  }
  return includes;
}

// The line with comments and string literals blanked, carrying a block comment across lines.
std::string CodeOf(const std::string& line, bool& inBlockComment) {
  std::string code;
  for (size_t i = 0; i < line.size(); ++i) {
    if (inBlockComment) {
      if (line.compare(i, 2, "*/") == 0) {
        inBlockComment = false;
        ++i;
      }
      continue;
    }
    if (line.compare(i, 2, "//") == 0) break;
    if (line.compare(i, 2, "/*") == 0) {
      inBlockComment = true;
      ++i;
      continue;
    }
    if (line[i] == '"' || line[i] == '\'') {
      const char quote = line[i];
      for (++i; i < line.size() && line[i] != quote; ++i)
        if (line[i] == '\\') ++i;
      code += ' ';
      continue;
    }
    code += line[i];
  }
  return code;
}

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

struct Lookup {
  int line = 0;
  std::string what;
};

// Calls of a static X::Instance() and scene searches. A definition of Instance ("X* X::Instance()
// {" at the start of a line) is not a call.
std::vector<Lookup> ReadLookups(const fs::path& file) {
  std::vector<Lookup> lookups;
  std::ifstream in(file);
  std::string text;
  int lineNo = 0;
  bool inBlockComment = false;
  while (std::getline(in, text)) {
    ++lineNo;
    const std::string code = CodeOf(text, inBlockComment);
    for (size_t at = code.find("::Instance"); at != std::string::npos;
         at = code.find("::Instance", at + 1)) {
      size_t after = at + 10;
      while (after < code.size() && code[after] == ' ') ++after;
      if (after >= code.size() || code[after] != '(') continue;
      size_t begin = at;
      while (begin > 0 && IsIdentifierChar(code[begin - 1])) --begin;
      const std::string before = code.substr(0, begin);
      const size_t last = before.find_last_not_of(' ');
      const bool definition = !code.empty() && IsIdentifierChar(code[0]) &&
                              last != std::string::npos &&
                              (before[last] == '*' || before[last] == '&');
      if (!definition) lookups.push_back({lineNo, code.substr(begin, at + 10 - begin) + "()"});
    }
    for (const char* search : {"FindFirst", "FindAll", "FindAllTracked"}) {
      const std::string word = search;
      for (size_t at = code.find(word); at != std::string::npos; at = code.find(word, at + 1)) {
        if (at > 0 && IsIdentifierChar(code[at - 1])) continue;
        size_t after = at + word.size();
        while (after < code.size() && code[after] == ' ') ++after;
        if (after < code.size() && code[after] == '<') lookups.push_back({lineNo, word + "<>"});
      }
    }
  }
  return lookups;
}

bool IsSource(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

class Checker {
 public:
  Checker(fs::path root, LayerFile layers, std::vector<EngineFolder> engineFolders)
      : root_(std::move(root)),
        layers_(std::move(layers.layers)),
        handedOver_(std::move(layers.handedOver)),
        engineFolders_(std::move(engineFolders)) {}

  void CheckTree(const std::string& top) {
    const fs::path dir = root_ / top;
    if (!fs::exists(dir)) return;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) CheckFile(fs::relative(file, root_).generic_string());
  }

  int Failures() const { return failures_; }
  int Files() const { return files_; }

 private:
  void Fail(const std::string& file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
    ++failures_;
  }

  void CheckFile(const std::string& file) {
    ++files_;
    const bool inEngine = StartsWith(file, "engine/");
    const bool inSdlBackend = StartsWith(file, "engine/backend/sdl/");
    const bool inGame = StartsWith(file, "game/");
    // As the build links the SDL backend: app, test folders named for it and the gallery, the
    // drawing benchmarks.
    const std::string folder = fs::path(file).parent_path().generic_string();
    const bool mayUseSdlBackend =
        StartsWith(file, "app/") ||
        (StartsWith(file, "tests/") && (folder.find("sdl") != std::string::npos ||
                                        folder.find("gallery") != std::string::npos)) ||
        (StartsWith(file, "bench/") &&
         (file.find("draw") != std::string::npos || file.find("sdl") != std::string::npos));
    std::string ownPrefix;
    const int ownRank = inGame ? RankOf(layers_, file.substr(5), &ownPrefix) : 0;
    if (inGame && ownRank == 0) Fail(file, 1, "its folder has no layer in the layer file");
    const EngineFolder* ownFolder =
        inEngine ? EngineFolderOf(engineFolders_, file.substr(7)) : nullptr;
    if (inEngine && !ownFolder) Fail(file, 1, "its folder is not in the engine folder file");
    if (inGame && handedOver_.count(ownRank) > 0)
      for (const Lookup& lookup : ReadLookups(root_ / file))
        Fail(file, lookup.line,
             "layer " + std::to_string(ownRank) + " (" + ownPrefix + ") looks up " + lookup.what +
                 "; have it handed over where the scene is composed");

    for (const Include& inc : ReadIncludes(root_ / file)) {
      const std::string& t = inc.target;
      const bool sdl = StartsWith(t, "SDL") || StartsWith(t, "SDL2/");
      if (inEngine && StartsWith(t, "game/")) Fail(file, inc.line, "engine code includes " + t);
      if (inEngine && !inSdlBackend && sdl)
        Fail(file, inc.line, "only engine/backend/sdl includes SDL (" + t + ")");
      if (ownFolder && StartsWith(t, "engine/")) {
        const EngineFolder* used = EngineFolderOf(engineFolders_, t.substr(7));
        const bool allowed =
            used && (used == ownFolder || std::find(ownFolder->uses.begin(), ownFolder->uses.end(),
                                                    used->folder) != ownFolder->uses.end());
        if (!allowed)
          Fail(file, inc.line,
               "engine/" + ownFolder->folder + " does not include " +
                   (used ? "engine/" + used->folder : "a folder outside the engine folder file") +
                   " (" + t + ")");
      }
      if (!inEngine && !inGame && !mayUseSdlBackend && StartsWith(t, "engine/backend/sdl/"))
        Fail(file, inc.line, "runs on the headless backend but includes " + t);
      if (!inGame) continue;

      if (sdl || StartsWith(t, "openssl/") || StartsWith(t, "nlohmann/"))
        Fail(file, inc.line, "game code talks to the engine, not to " + t);
      else if (StartsWith(t, "engine/backend/"))
        Fail(file, inc.line, "game code includes a backend (" + t + ")");
      else if (StartsWith(t, "squad/") && t != "squad/Settings.h")
        Fail(file, inc.line,
             "game code may include only squad/Settings.h of the generated headers");
      else if (StartsWith(t, "tests/") || StartsWith(t, "bench/") || StartsWith(t, "app/"))
        Fail(file, inc.line, "game code includes " + t);
      else if (StartsWith(t, "game/") && ownRank > 0) {
        std::string targetPrefix;
        const int rank = RankOf(layers_, t.substr(5), &targetPrefix);
        if (rank == 0)
          Fail(file, inc.line, t + " lies in a folder with no layer in the layer file");
        else if (rank > ownRank)
          Fail(file, inc.line,
               "layer " + std::to_string(ownRank) + " (" + ownPrefix + ") includes layer " +
                   std::to_string(rank) + " (" + targetPrefix + "): " + t);
      }
    }
  }

  fs::path root_;
  std::vector<Layer> layers_;
  std::set<int> handedOver_;
  std::vector<EngineFolder> engineFolders_;
  int failures_ = 0;
  int files_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: depcheck SOURCE_DIR LAYER_FILE ENGINE_FOLDER_FILE\n");
    return 2;
  }
  std::string error;
  LayerFile layers = ReadLayers(argv[2], error);
  if (!error.empty() || layers.layers.empty()) {
    std::fprintf(stderr, "depcheck: %s\n",
                 error.empty() ? "the layer file is empty" : error.c_str());
    return 2;
  }
  std::vector<EngineFolder> engineFolders = ReadEngineFolders(argv[3], error);
  if (!error.empty() || engineFolders.empty()) {
    std::fprintf(stderr, "depcheck: %s\n",
                 error.empty() ? "the engine folder file is empty" : error.c_str());
    return 2;
  }
  Checker checker(argv[1], std::move(layers), std::move(engineFolders));
  for (const char* top : {"engine", "game", "app", "tests", "bench"}) checker.CheckTree(top);
  if (checker.Files() == 0) {
    std::fprintf(stderr, "depcheck: no sources under %s\n", argv[1]);
    return 2;
  }
  if (checker.Failures() > 0) {
    std::fprintf(stderr, "depcheck: %d include(s) cross a boundary\n", checker.Failures());
    return 1;
  }
  std::printf("depcheck: %d files, every include within bounds\n", checker.Files());
  return 0;
}
