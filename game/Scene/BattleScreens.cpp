/*
 * Creates the battle's three UI panels, each under the layer passed to its builder, and a world
 * root that is created without a layer. Each panel builder makes a root object, lays out widgets
 * on it and stores their addresses in the panel component's fields, through which the panel
 * reaches them later. The HUD bar and the camera framing both derive from HudHeight, so a change
 * to the bar's height moves the view with it. Build runs the four builders and also gives the HUD
 * its battle. Horizontal positions count on a canvas 1080 units wide.
 */
#include "game/Scene/BattleScreens.h"

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/draw/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Battle/BattleManager.h"
#include "game/Scene/WorldCameraFit.h"
#include "game/Scene/WorldFrame.h"
#include "game/UI/Battle/BattleField.h"
#include "game/UI/BattleHUDPanel.h"
#include "game/UI/BattleResultPanel.h"
#include "game/UI/BattleStartPromptPanel.h"
#include "game/UI/UIKit.h"

namespace game {
namespace {

using Role = UITheme::TextRole;

// Dereferences the transform without a check, so the object must have a RectTransform, as the
// kit's panel passed here by BuildHud does.
eng::RectTransform& RectOf(eng::GameObject& o) { return *o.GetTransformAs<eng::RectTransform>(); }

// Anchored to the parent's bottom edge, `offset` from its bottom-left corner (x right, y up).
void PlaceBottomLeft(eng::GameObject& o, eng::Vector2 offset, eng::Vector2 size) {
  auto& rect = RectOf(o);
  // With both anchors on the same corner, the size delta is the full size instead of an addition
  // to the parent's. The pivot in the same corner makes `offset` the distance to the object's own
  // bottom-left corner.
  rect.SetAnchors({0, 0}, {0, 0});
  rect.SetPivot({0, 0});
  rect.SetAnchoredPosition(offset);
  rect.SetSizeDelta(size);
}

}  // namespace

// Two rows of one touch target each, with padding above and below. With a touch target of 100 and
// padding of 20 this gives 2 * 100 + 2 * 20 = 240, and HudTop then gives 20 + 240 = 260. BuildHud
// places the bar by the same sums, so keep them in step.
float BattleScreens::HudHeight(const UITheme& theme) {
  return 2 * theme.minTouchTarget + 2 * theme.padding;
}

float BattleScreens::HudTop(const UITheme& theme) { return theme.padding + HudHeight(theme); }

BattleHUDPanel& BattleScreens::BuildHud(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                        UIManager* panels) {
  const UITheme& t = kit.Theme();
  const float pad = t.padding;
  const float touch = t.minTouchTarget;
  const float height = HudHeight(t);
  eng::GameObject& root = scene.CreateUIObject("BattleHUDPanel", layer);
  UIKit::Stretch(root);
  auto& panel = root.AddComponent<BattleHUDPanel>(panels);

  // The strip at the foot of the screen; the battle stays visible above it.
  eng::Image& bar = kit.Panel(root, "EscapeBar");
  PlaceBottomLeft(bar.GetGameObject(), {pad, pad}, {1080 - 2 * pad, height});
  eng::GameObject& b = bar.GetGameObject();
  eng::TextLabel& chance = kit.Label(b, "EscapeChance", "逃跑 0%", Role::Title);
  UIKit::PlaceTopLeft(chance.GetGameObject(), {pad, pad}, {560, touch});
  eng::TextLabel& cooldown = kit.Label(b, "EscapeCooldown", "", Role::Body);
  cooldown.SetColor(t.palette.mutedText);
  // The second row starts one touch target below the first. With padding 20 and touch 100 it runs
  // from 120 to 200 in a bar 240 high.
  UIKit::PlaceTopLeft(cooldown.GetGameObject(), {pad, pad + touch}, {560, touch * 0.8f});
  eng::Button& escape = kit.Button(b, "EscapeButton", "尝试逃跑", UIKit::ButtonStyle::Danger);
  const float buttonWidth = 360;
  // The position is relative to the bar, which is itself 2 * pad narrower than the canvas, hence
  // three pads in the sum. With padding 20 the button starts at 1080 - 60 - 360 = 660 and ends at
  // 1020, one pad inside the 1040 wide bar; the texts end at 580. The y value centres it in the
  // bar's height.
  UIKit::PlaceTopLeft(escape.GetGameObject(),
                      {1080 - 2 * pad - pad - buttonWidth, (height - 1.2f * touch) / 2},
                      {buttonWidth, 1.2f * touch});

  panel.escapeButton = &escape;
  panel.escapeChanceText = &chance;
  panel.escapeCooldownText = &cooldown;
  panel.readyCooldownText = "可以尝试逃跑";
  return panel;
}

BattleStartPromptPanel& BattleScreens::BuildStartPrompt(eng::Scene& scene, UIKit& kit,
                                                        eng::GameObject& layer, UIManager* panels) {
  const UITheme& t = kit.Theme();
  eng::GameObject& root = scene.CreateUIObject("BattleStartPromptPanel", layer);
  UIKit::Stretch(root);
  // The group sits on the root, which also carries the shade and is the parent of the band, so one
  // component covers the whole prompt.
  auto& group = root.AddComponent<eng::CanvasGroup>();
  // A dimmed full screen with a band across its middle that carries the message.
  auto& dim = root.AddComponent<eng::Image>();
  eng::Color shade = t.palette.background;
  shade.a = 0.72f;
  dim.SetColor(shade);
  eng::Image& band = kit.Panel(root, "Band", UIKit::PanelStyle::Accent);
  // The band takes no raycasts, so it cannot catch a tap ahead of the full-screen image behind it.
  band.SetRaycastTarget(false);
  UIKit::PlaceCentered(band.GetGameObject(), {0, 0}, {1080, 320});
  eng::TextLabel& message = kit.Label(band.GetGameObject(), "Message", "战斗开始", Role::Title);
  UIKit::Stretch(message.GetGameObject());
  message.SetFontSize(t.fontSizes.title * 1.8f);
  message.SetAlignment(eng::TextAnchor::MiddleCenter);
  message.SetColor(t.palette.accentText);
  auto& panel = root.AddComponent<BattleStartPromptPanel>(panels);
  panel.canvasGroup = &group;
  panel.backgroundImage = &dim;
  panel.messageLabel = &message;
  return panel;
}

BattleResultPanel& BattleScreens::BuildResultPanel(eng::Scene& scene, UIKit& kit,
                                                   eng::GameObject& layer, UIManager* panels) {
  const UITheme& t = kit.Theme();
  const float pad = t.padding;
  const float touch = t.minTouchTarget;
  const eng::Vector2 size{920, 1000};
  eng::GameObject& root = scene.CreateUIObject("BattleResultPanel", layer);
  UIKit::PlaceCentered(root, {0, 0}, size);
  auto& card = kit.Panel(root, "Card");
  UIKit::Stretch(card.GetGameObject());
  eng::GameObject& c = card.GetGameObject();

  eng::TextLabel& title = kit.Label(c, "Result", "", Role::Title);
  title.SetAlignment(eng::TextAnchor::MiddleCenter);
  UIKit::PlaceTopLeft(title.GetGameObject(), {pad, pad}, {size.x - 2 * pad, 2 * touch});
  eng::TextLabel& description = kit.Label(c, "Description", "", Role::Body);
  description.SetAlignment(eng::TextAnchor::UpperLeft);
  // The height leaves room for the title above and the button rows below. With padding 20, touch
  // 100 and spacing 10, the text starts at 230 and is 1000 - 200 - 400 - 60 = 340 high, so it ends
  // at 570, while the first button row starts at 770.
  UIKit::PlaceTopLeft(description.GetGameObject(), {2 * pad, pad + 2 * touch + t.spacing},
                      {size.x - 4 * pad, size.y - 2 * touch - 4 * touch - 3 * pad});
  eng::Button& ad = kit.Button(c, "RewardedAd", "观看广告领取奖励", UIKit::ButtonStyle::Secondary);
  // Measured up from the card's bottom edge: one pad, the bottom button row, a spacing, then this
  // row.
  UIKit::PlaceTopLeft(ad.GetGameObject(), {pad, size.y - pad - 2 * touch - t.spacing},
                      {size.x - 2 * pad, touch});
  eng::Button& back = kit.Button(c, "BackToMainMenu", "返回主页", UIKit::ButtonStyle::Secondary);
  UIKit::PlaceTopLeft(back.GetGameObject(), {pad, size.y - pad - touch},
                      {(size.x - 3 * pad) / 2, touch});
  eng::Button& close = kit.Button(c, "Close", BattleResultPanel::ConfirmLabel);
  UIKit::PlaceTopLeft(close.GetGameObject(), {pad, size.y - pad - touch},
                      {size.x - 2 * pad, touch});

  auto& panel = root.AddComponent<BattleResultPanel>(panels);
  panel.layer = UILayer::Popup;
  panel.resultText = &title;
  panel.descriptionText = &description;
  panel.closeButton = &close;
  panel.backToMainMenuButton = &back;
  panel.rewardedAdButton = &ad;
  return panel;
}

eng::GameObject& BattleScreens::BuildBattleRoot(eng::Scene& scene, UIKit& kit,
                                                BattleManager* battle) {
  const UITheme& t = kit.Theme();
  eng::GameObject& root = scene.CreateObject("BattleRoot");
  // Switched off before its children exist, so the field and the camera frame get their values
  // before they can wake. Nothing in this class switches it on again.
  root.SetActive(false);
  eng::GameObject& backdrop = scene.CreateObject("Backdrop", root);
  auto& renderer = backdrop.AddComponent<eng::SpriteRenderer>();
  renderer.SetSprite(eng::Sprite::White());
  renderer.SetDrawMode(eng::SpriteDrawMode::Sliced);
  // Opaque and larger than any portrait view of the battle, so no map view shows through.
  renderer.SetSize({200, 200});
  // The alpha is forced to 1 here and for the field's colours, because the theme's own value may
  // be translucent and would let the layer beneath show through.
  renderer.SetColor(t.palette.background.WithAlpha(1));
  renderer.SetSortingOrder(kBackdropSortingOrder);

  auto& field = scene.CreateObject("Field", root).AddComponent<BattleField>();
  field.lineColor = t.palette.panelEdge.WithAlpha(1);
  field.startTileColor = t.palette.panel.WithAlpha(1);
  field.sortingOrder = kFieldSortingOrder;
  field.battle = battle;

  // The camera shows the whole field above the HUD's bar while the battle is on.
  auto& frame = root.AddComponent<WorldFrame>();
  frame.priority = 1;
  // The reserved strip is the bar's top edge plus one spacing: with HudTop at 260 and a spacing of
  // 10, the lowest 270 units are kept free of the field.
  frame.reservedBottom = HudTop(t) + t.spacing;
  frame.reservedTop = t.padding;
  // Evaluated at each call, so the framing follows the battle's current state. It holds a Ref and
  // tests it before use; without a battle, or when ShownRect has no rectangle to give, the camera
  // gets the reference view.
  frame.content = [battle = eng::Ref<BattleManager>(battle)] {
    const BattleManager* shownBattle = battle.Get();
    const std::optional<eng::Rect> shown =
        shownBattle ? BattleField::ShownRect(*shownBattle) : std::nullopt;
    return shown ? *shown : WorldCameraFit::kReferenceView;
  };
  return root;
}

BattleScreens::Built BattleScreens::Build(eng::Scene& scene, UIKit& kit, eng::GameObject& baseLayer,
                                          eng::GameObject& popupLayer,
                                          eng::GameObject& overlayLayer, BattleManager* battle,
                                          UIManager* panels) {
  Built built;
  built.hud = &BuildHud(scene, kit, baseLayer, panels);
  // BuildHud takes no battle, so it is set here. A caller that uses BuildHud alone has to do this
  // itself.
  built.hud->battleManager = battle;
  built.result = &BuildResultPanel(scene, kit, popupLayer, panels);
  built.startPrompt = &BuildStartPrompt(scene, kit, overlayLayer, panels);
  built.battleRoot = &BuildBattleRoot(scene, kit, battle);
  return built;
}

}  // namespace game
