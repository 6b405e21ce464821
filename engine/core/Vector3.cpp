/*
 * Prints all three components through Text::ToText, like the Vector2 operator, so the stream's
 * float formatting does not affect them.
 */
#include "engine/core/Vector3.h"

#include <ostream>

#include "engine/core/Text.h"

namespace eng {

std::ostream& operator<<(std::ostream& out, Vector3 v) {
  return out << '(' << Text::ToText(v.x) << ", " << Text::ToText(v.y) << ", " << Text::ToText(v.z)
             << ')';
}

}  // namespace eng
