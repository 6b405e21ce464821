#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace eng {
class Camera;
class GameObject;
class Scene;
class Transform;
}  // namespace eng

namespace game {

class CharacterBase;

// Builds a unit's bar view under `parent` and returns its object (a template: object graphs are
// built by factories, never copied). Empty: the binder makes its built-in view.
using CharacterHudTemplate =
    std::function<eng::GameObject*(eng::Scene& scene, eng::Transform* parent)>;

// The health and mana bars that follow a battle unit. The battle service initialises the binder
// each time it places the unit, with its bar template, the bars' offset and the main camera
// (null when the scene has none).
class BattleHudBinderBase : public eng::Component {
 public:
  virtual void InitializeForUnit(CharacterBase& unit, const CharacterHudTemplate& hudTemplate,
                                 eng::Vector3 worldOffset, eng::Camera* camera) = 0;
};

}  // namespace game
