#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Common/CharacterClass.h"

namespace eng {
class Button;
class GameObject;
class TextLabel;
}  // namespace eng

namespace game {

class UIKit;

// One row of the recruitment list: portrait, name, class, price and building requirement of a
// template, and a button that hands the template to the row's callback. Bind draws everything;
// the button is wired on Awake and unwired on destroy, and does nothing until a template is bound.
class RecruitPanelItem : public eng::Component {
 public:
  using RecruitCallback = std::function<void(std::shared_ptr<const CharacterStatTemplateSO>)>;

  // ---- widgets (wired by the row builder)
  eng::Ref<eng::Button> recruitButton;     // the row's own button when unwired
  eng::Ref<eng::GameObject> portraitRoot;  // the portrait icon is rebuilt under it on Bind
  float portraitSize = 110;
  eng::Ref<eng::TextLabel> nameText, classText, costText, buildingText, recruitButtonText;
  // Greys out the button and draws the portrait; handed over by the builder. Not owned.
  UIKit* kit = nullptr;

  void Awake() override;
  void OnDestroy() override;

  void Bind(std::shared_ptr<const CharacterStatTemplateSO> characterTemplate, bool canRecruit,
            const std::string& buttonLabel, RecruitCallback onRecruit);

  const std::shared_ptr<const CharacterStatTemplateSO>& Template() const { return template_; }

  // Shared roster texts: the class as the player reads it ("无职业" outside the known ones), a
  // template's display name (its id when the name is blank; empty without a template).
  static std::string ClassDisplayName(CharacterClass characterClass);
  static std::string DisplayName(const CharacterStatTemplateSO* characterTemplate);
  static bool IsBlank(std::string_view text);
  // Replaces the portrait under `root` with the template's icon (nothing without a template).
  static void DrawPortrait(UIKit* kit, eng::GameObject* root, float size,
                           const CharacterStatTemplateSO* characterTemplate);

 private:
  void HandleClick();
  eng::Button* Button();

  std::shared_ptr<const CharacterStatTemplateSO> template_;
  RecruitCallback onRecruit_;
};

}  // namespace game
