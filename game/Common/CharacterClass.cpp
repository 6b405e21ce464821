/*
 * Maps character classes to text in two ways: a translated name for players and a fixed identifier
 * name.
 */
#include "game/Common/CharacterClass.h"

namespace game {

std::string CharacterClassDisplayName(CharacterClass classId, std::string_view fallback) {
  switch (classId) {
    case CharacterClass::Doctor:
      return "医生";
    case CharacterClass::Engineer:
      return "工程师";
    case CharacterClass::Sniper:
      return "狙击手";
    case CharacterClass::Scavenger:
      return "拾荒者";
    case CharacterClass::Assault:
      return "突击者";
    case CharacterClass::Heavy:
      return "重装";
    // None lands here along with unknown values, so the caller chooses the wording.
    default:
      return std::string(fallback);
  }
}

std::string CharacterClassMemberName(CharacterClass classId) {
  switch (classId) {
    case CharacterClass::None:
      return "None";
    case CharacterClass::Doctor:
      return "Doctor";
    case CharacterClass::Engineer:
      return "Engineer";
    case CharacterClass::Sniper:
      return "Sniper";
    case CharacterClass::Scavenger:
      return "Scavenger";
    case CharacterClass::Assault:
      return "Assault";
    case CharacterClass::Heavy:
      return "Heavy";
  }
  // There is no default case, which lets compilers warn about a missing member. A value outside
  // the enumeration, such as 9, comes out as "9".
  return std::to_string(static_cast<int32_t>(classId));
}

}  // namespace game
