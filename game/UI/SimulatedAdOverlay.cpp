#include "game/UI/SimulatedAdOverlay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Ads/DesktopAdNetworkSdk.h"
#include "game/UI/UIKit.h"

namespace game {

SimulatedAdOverlay& SimulatedAdOverlay::Build(UIKit& kit, eng::GameObject& parent,
                                              std::shared_ptr<DesktopAdNetworkSdk> sdk) {
  const UITheme& theme = kit.Theme();
  eng::GameObject& host = parent.GetScene().CreateUIObject("SimulatedAdOverlay", parent);
  UIKit::Stretch(host);
  auto& overlay = host.AddComponent<SimulatedAdOverlay>();
  overlay.sdk_ = std::move(sdk);

  eng::Image& screen =
      kit.Background(host, "Screen");  // a raycast target: nothing beneath takes touches
  eng::GameObject& root = screen.GetGameObject();
  eng::Image& card = kit.Panel(root, "Card");
  // Child offsets count from the card's top-left corner: the 160 wide icon is centred at x = (880
  // - 160) / 2 = 360 and the 400 wide button at 240.
  UIKit::PlaceCentered(card.GetGameObject(), {0, 0}, {880, 760});
  eng::GameObject& c = card.GetGameObject();
  const float pad = theme.padding;
  const float row = theme.minTouchTarget;

  eng::TextLabel& title = kit.Label(c, "Title", "模拟广告", UITheme::TextRole::Title);
  UIKit::PlaceTopLeft(title.GetGameObject(), {pad, pad}, {880 - 2 * pad, row});
  eng::Image& icon = kit.Icon(c, "Icon", "📺", 160, "广");
  UIKit::PlaceTopLeft(icon.GetGameObject(), {(880 - 160) / 2.f, pad + row + theme.spacing},
                      {160, 160});
  eng::TextLabel& countdown = kit.Label(c, "Countdown", "", UITheme::TextRole::Body);
  const float countdownTop = pad + row + 2 * theme.spacing + 160;
  UIKit::PlaceTopLeft(countdown.GetGameObject(), {pad, countdownTop}, {880 - 2 * pad, row * 0.7f});
  eng::Image& bar = kit.Bar(c, "Progress", 0.f, theme.palette.accent);
  // The bar returns its fill, two levels below the bar itself.
  UIKit::PlaceTopLeft(bar.GetGameObject().GetTransform().Parent()->Parent()->GetGameObject(),
                      {pad, countdownTop + row * 0.7f + theme.spacing}, {880 - 2 * pad, 36});
  eng::TextLabel& hint = kit.Label(c, "Hint", "提前关闭将不会获得奖励", UITheme::TextRole::Small);
  UIKit::PlaceTopLeft(hint.GetGameObject(),
                      {pad, countdownTop + row * 0.7f + 36 + 2 * theme.spacing},
                      {880 - 2 * pad, row * 0.5f});
  eng::Button& close = kit.Button(c, "Close", "关闭广告", UIKit::ButtonStyle::Secondary);
  UIKit::PlaceTopLeft(close.GetGameObject(), {(880 - 400) / 2.f, 760 - pad - row}, {400, row});
  eng::Ref<SimulatedAdOverlay> self(&overlay);
  close.AddClickListener([self] {
    if (SimulatedAdOverlay* o = self.Get()) o->End(false);
  });

  overlay.screen_ = eng::Ref<eng::GameObject>(&root);
  overlay.countdown_ = eng::Ref<eng::TextLabel>(&countdown);
  overlay.progress_ = eng::Ref<eng::Image>(&bar);
  root.SetActive(false);
  // Needs a non-null sdk. The token is kept so that OnDestroy can remove this lambda, which holds
  // a Ref rather than a raw pointer to the overlay.
  overlay.showToken_ = overlay.sdk_->OnShowRequested.Add([self](std::string placement) {
    if (SimulatedAdOverlay* o = self.Get()) o->Show(placement);
  });
  return overlay;
}

void SimulatedAdOverlay::OnDestroy() {
  if (sdk_) sdk_->OnShowRequested.Remove(showToken_);
}

void SimulatedAdOverlay::Show(const std::string& placement) {
  placement_ = placement;
  elapsed_ = 0.f;
  if (eng::GameObject* screen = screen_.Get()) {
    screen->SetActive(true);
    screen->GetTransform().SetAsLastSibling();
  }
  Refresh();
}

void SimulatedAdOverlay::Update() {
  if (!IsShowing()) return;
  // Unscaled time keeps the countdown running when the game's time scale is zero.
  elapsed_ += eng::Time::UnscaledDeltaTime();
  if (elapsed_ >= videoSeconds) {
    End(true);
    return;
  }
  Refresh();
}

void SimulatedAdOverlay::Refresh() {
  // The label rounds up: after 1.2 of 3 seconds, 1.8 remain and it says 2, so it does not reach 0
  // while the video still runs.
  const float left = std::max(0.f, videoSeconds - elapsed_);
  if (eng::TextLabel* label = countdown_.Get())
    label->SetText("广告播放中，" + std::to_string(static_cast<int>(std::ceil(left))) +
                   " 秒后获得奖励");
  // A videoSeconds of zero gives a full bar instead of a division by zero.
  if (eng::Image* bar = progress_.Get())
    UIKit::SetBarFraction(*bar, videoSeconds > 0 ? elapsed_ / videoSeconds : 1.f);
}

void SimulatedAdOverlay::End(bool watchedToEnd) {
  // A close click and the end of the video cannot both report, since the first of them empties
  // placement_.
  if (!IsShowing()) return;
  const std::string placement = std::move(placement_);
  // A moved-from string need not be empty, and IsShowing relies on it being so. Emptying it before
  // Finish also lets a request raised during that call set a new placement.
  placement_.clear();
  if (eng::GameObject* screen = screen_.Get()) screen->SetActive(false);
  if (sdk_) sdk_->Finish(placement, watchedToEnd);
}

}  // namespace game
