#include "engine/io/Json.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

// The engine's parser against the library's own: the same inputs accepted, the same trees (key
// order and repeated keys included).
int Json(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = AsText(data, size);
  eng::Json json;
  std::string error;
  const bool parsed = eng::JsonParse(text, json, &error);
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
