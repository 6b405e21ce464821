#include <algorithm>

#include "engine/io/Json.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {
namespace {

// The deepest nesting of brackets outside strings, as far as the text goes.
std::size_t Depth(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

// The engine's parser against the library's own: the same inputs accepted, the same trees (key
// order and repeated keys included). Input nested past the engine's limit is refused by it; the
// library's parser, which would overflow the stack on it, is not asked.
int Json(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = AsText(data, size);
  eng::Json json;
  std::string error;
  const bool parsed = eng::JsonParse(text, json, &error);
  if (!parsed && error.rfind("nesting deeper than 256 levels", 0) == 0) {
    if (Depth(text) <= 256) Fail("a depth error on shallow input");
    return 0;
  }
  eng::Json reference;
  bool referenceParsed = true;
  try {
    reference = eng::Json::parse(text.begin(), text.end());
  } catch (const std::exception&) {
    referenceParsed = false;
  }
  if (parsed != referenceParsed) Fail("the parser and the library disagree on an input");
  if (parsed && json != reference) Fail("the parser built another tree than the library");
  if (!parsed && error.empty()) Fail("a parse error without a reason");
  if (parsed) (void)json.dump();
  return 0;
}

}  // namespace fuzz
