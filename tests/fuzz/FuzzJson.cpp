#include "engine/io/Json.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

int Json(const std::uint8_t* data, std::size_t size) {
  eng::Json json;
  std::string error;
  if (eng::JsonParse(AsText(data, size), json, &error)) (void)json.dump();
  return 0;
}

}  // namespace fuzz
