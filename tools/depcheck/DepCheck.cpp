// depcheck: fails (exit 1) on an include that crosses a boundary of the source tree:
//   - engine/ includes game/, or any engine file outside engine/backend/sdl includes SDL;
//   - game/ includes SDL, OpenSSL, nlohmann, a backend, a generated header other than
//     squad/Settings.h, or a file of a higher layer (layers.txt);
//   - tests/ and bench/ include the SDL backend outside the SDL tests, the gallery and the
//     drawing benchmarks (the folders the build links it into).
// Usage: depcheck SOURCE_DIR LAYER_FILE

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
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

std::vector<Layer> ReadLayers(const fs::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file.string();
    return {};
  }
  std::vector<Layer> layers;
  std::string text;
  int lineNo = 0;
  while (std::getline(in, text)) {
    ++lineNo;
    if (const auto hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    std::istringstream words(text);
    int rank = 0;
    if (!(words >> rank)) {
      if (text.find_first_not_of(" \t\r") != std::string::npos)
        error = file.string() + ":" + std::to_string(lineNo) + ": a line starts with its layer";
      continue;
    }
    std::string prefix;
    while (words >> prefix) layers.push_back({rank, prefix});
  }
  return layers;
}

// How many characters of the path the prefix covers, or 0 when it does not match. A prefix
// matches whole folders or a file stem ("Battle/BattleManager" matches BattleManager.h).
size_t MatchLength(const std::string& prefix, const std::string& path) {
  std::string p = prefix;
  std::string rest = path;
  size_t covered = 0;
  if (StartsWith(p, "*/")) {
    const auto slash = rest.find('/');
    if (slash == std::string::npos) return 0;
    rest = rest.substr(slash + 1);
    p = p.substr(2);
    covered = 1;  // a wildcard is weaker than a named folder of the same depth
  }
  if (!StartsWith(rest, p)) return 0;
  if (rest.size() > p.size() && rest[p.size()] != '/' && rest[p.size()] != '.') return 0;
  return covered + p.size() * 2;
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

bool IsSource(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

class Checker {
 public:
  Checker(fs::path root, std::vector<Layer> layers)
      : root_(std::move(root)), layers_(std::move(layers)) {}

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

    for (const Include& inc : ReadIncludes(root_ / file)) {
      const std::string& t = inc.target;
      const bool sdl = StartsWith(t, "SDL") || StartsWith(t, "SDL2/");
      if (inEngine && StartsWith(t, "game/")) Fail(file, inc.line, "engine code includes " + t);
      if (inEngine && !inSdlBackend && sdl)
        Fail(file, inc.line, "only engine/backend/sdl includes SDL (" + t + ")");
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
  int failures_ = 0;
  int files_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: depcheck SOURCE_DIR LAYER_FILE\n");
    return 2;
  }
  std::string error;
  std::vector<Layer> layers = ReadLayers(argv[2], error);
  if (!error.empty() || layers.empty()) {
    std::fprintf(stderr, "depcheck: %s\n",
                 error.empty() ? "the layer file is empty" : error.c_str());
    return 2;
  }
  Checker checker(argv[1], std::move(layers));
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
