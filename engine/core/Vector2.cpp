/*
 * Prints a vector by sending each component through Text::ToText, so the stream's own float
 * precision and format settings do not shape the numbers.
 */
#include "engine/core/Vector2.h"

#include <ostream>

#include "engine/core/Text.h"

namespace eng {

std::ostream& operator<<(std::ostream& out, Vector2 v) {
  return out << '(' << Text::ToText(v.x) << ", " << Text::ToText(v.y) << ')';
}

}  // namespace eng
