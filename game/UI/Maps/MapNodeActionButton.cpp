#include "game/UI/Maps/MapNodeActionButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/Audio/UIAudio.h"

namespace game {

void MapNodeActionButton::Awake() { ResolveReferences(); }

// Also run by Bind: a button made under an inactive panel is bound before it wakes.
void MapNodeActionButton::ResolveReferences() {
  if (resolved_) return;
  resolved_ = true;
  if (!button)
    if (auto* b = GetGameObject().GetComponent<eng::Button>()) button = b;
  if (!backgroundImage && button)
    if (auto* image = dynamic_cast<eng::Image*>(button->TargetGraphic())) backgroundImage = image;
  if (!label)
    if (auto* text = GetGameObject().GetComponentInChildren<eng::TextLabel>(true)) label = text;
  if (auto* b = button.Get()) {
    b->RemoveAllClickListeners();
    listener_ = b->AddClickListener([this] { OnClicked(); });
  }
}

void MapNodeActionButton::OnDestroy() {
  if (auto* b = button.Get()) b->RemoveAllClickListeners();
}

void MapNodeActionButton::Bind(const std::string& text, bool interactable,
                               std::shared_ptr<eng::Sprite> sprite, std::function<void()> onClick) {
  ResolveReferences();
  clickHandler_ = std::move(onClick);
  if (auto* l = label.Get()) l->SetText(text);
  if (sprite)
    if (auto* image = backgroundImage.Get()) image->SetSprite(std::move(sprite));
  if (auto* b = button.Get()) b->SetInteractable(interactable);
}

void MapNodeActionButton::OnClicked() {
  UIAudio::PlayClick();
  // The handler may rebuild the panel (and destroy this button); run a copy.
  if (auto handler = clickHandler_) handler();
}

}  // namespace game
