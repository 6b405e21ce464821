#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace eng {
class Button;
class Image;
class Sprite;
class TextLabel;
}  // namespace eng

namespace game {

// One button of the node action panel: a label, a background picture and a click callback.
// A click plays the UI click sound and then runs the callback.
class MapNodeActionButton : public eng::Component {
 public:
  eng::Ref<eng::Button> button;
  eng::Ref<eng::Image> backgroundImage;
  eng::Ref<eng::TextLabel> label;

  // Unset references default to the button on this object, its target image and the first text
  // label among the children (inactive ones included).
  void Awake() override;
  void OnDestroy() override;

  // The sprite only replaces the background when one is given.
  void Bind(const std::string& text, bool interactable, std::shared_ptr<eng::Sprite> sprite,
            std::function<void()> onClick);
  void OnClicked();

 private:
  void ResolveReferences();

  std::function<void()> clickHandler_;
  eng::EventToken listener_;
  bool resolved_ = false;
};

}  // namespace game
