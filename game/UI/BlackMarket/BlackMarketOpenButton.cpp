/*
 * Ties a button's click to opening the black market screen. Make and Awake both go through Bind,
 * which attaches one listener, and OnDestroy takes it off again.
 */
#include "game/UI/BlackMarket/BlackMarketOpenButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/UI/BlackMarket/BlackMarketPanel.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIManager.h"

namespace game {

BlackMarketOpenButton& BlackMarketOpenButton::Make(UIKit& kit, eng::GameObject& parent,
                                                   UIManager* ui) {
  eng::Button& themed = kit.Button(parent, "BlackMarketButton", "黑市");
  auto& opener = themed.GetGameObject().AddComponent<BlackMarketOpenButton>();
  opener.uiManager = ui;
  opener.Bind();
  return opener;
}

void BlackMarketOpenButton::Awake() { Bind(); }

// May run more than once: a held listener_ token makes later calls return, so one tap never opens
// the screen twice. The manager is looked up at the tap, so it may be assigned after binding.
void BlackMarketOpenButton::Bind() {
  if (!button) button = GetGameObject().GetComponent<eng::Button>();
  if (!button || listener_) return;
  listener_ = button->AddClickListener([this] { Open(); });
}

void BlackMarketOpenButton::Open() {
  UIManager* ui = uiManager.Get();
  if (!ui) return;
  // An unregistered screen would make Open throw; the screen may not be built yet.
  BlackMarketPanel* panel = nullptr;
  if (!ui->Registry().TryGet(panel)) return;
  ui->Open<BlackMarketPanel>({}, true);
}

void BlackMarketOpenButton::OnDestroy() {
  // Removes only this component's listener and leaves others on the button in place.
  if (button && listener_) button->RemoveClickListener(listener_);
  listener_ = {};
}

}  // namespace game
