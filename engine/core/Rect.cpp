/*
 * Writes a rectangle as its labelled minimum corner and size, leaving the number format to
 * Text::ToText.
 */
#include "engine/core/Rect.h"

#include <ostream>

#include "engine/core/Text.h"

namespace eng {

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(x:" << Text::ToText(r.x) << ", y:" << Text::ToText(r.y)
             << ", width:" << Text::ToText(r.width) << ", height:" << Text::ToText(r.height) << ')';
}

}  // namespace eng
