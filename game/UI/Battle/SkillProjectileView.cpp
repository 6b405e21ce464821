/*
 * Flies a skill projectile from start to target and reports its landing. Spawn creates the object
 * and Initialize stores the flight; Update then counts down the delay, builds the visual, moves it
 * along the curves and finally shows the impact and runs the callback. Visuals come from the
 * style's templates, or from plain sprites when it has none. A flight bound to a battle checks
 * that battle's serial before doing anything else in a frame.
 */
#include "game/UI/Battle/SkillProjectileView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/draw/Material.h"
#include "engine/draw/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/Battle/BattleManager.h"
#include "game/Skills/SkillProjectileLauncher.h"
#include "game/Skills/SkillProjectileStyleSO.h"
#include "game/UI/Battle/FallbackImpactView.h"

namespace game {

SkillProjectileView* SkillProjectileView::Spawn(eng::Scene& scene,
                                                std::shared_ptr<const SkillProjectileStyleSO> style,
                                                eng::Vector3 start, eng::Vector3 target,
                                                std::function<void()> onImpact, float launchDelay,
                                                BattleManager* battle) {
  if (!style) return nullptr;
  eng::GameObject& object = scene.CreateObject("SkillProjectileView");
  auto& view = object.AddComponent<SkillProjectileView>();
  view.Initialize(std::move(style), start, target, std::move(onImpact), launchDelay, battle);
  return &view;
}

// The hook answers whether a view was made. A launch without a style gives false, and its onImpact
// is then neither stored nor called here. The battle is held by Ref, so the hook does not keep it
// alive.
void SkillProjectileView::InstallAsLauncher(BattleManager& battle) {
  // The hook lives on the battle, so the battle's scene outlives every call of it.
  battle.services.launchProjectile =
      [scene = &battle.GetScene(),
       battle = eng::Ref<BattleManager>(&battle)](const SkillProjectileLaunch& launch) {
        return Spawn(*scene, launch.style, launch.start, launch.target, launch.onImpact,
                     launch.launchDelay, battle.Get()) != nullptr;
      };
}

void SkillProjectileView::Initialize(std::shared_ptr<const SkillProjectileStyleSO> projectileStyle,
                                     eng::Vector3 start, eng::Vector3 target,
                                     std::function<void()> onImpact, float delay,
                                     BattleManager* battle) {
  style_ = std::move(projectileStyle);
  impactCallback_ = std::move(onImpact);
  startPosition_ = start;
  targetPosition_ = target;
  lastPosition_ = start;
  // A negative delay becomes exactly 0, which the equality test below relies on to build the
  // visual at once.
  launchDelay_ = std::max(0.0f, delay);
  GetTransform().SetPosition(start);
  flightDuration_ = style_ ? style_->FlightDuration(eng::Vector3::Distance(start, target)) : 0.01f;
  // A landing belongs to the battle it was launched in and never outlives it.
  if (battle && battle->IsBattleRunning()) {
    // The serial is kept beside the reference because one manager can run several battles: a later
    // battle must not receive this landing. Launched with no battle running, the flight stays
    // unbound and lands regardless.
    battle_ = battle;
    boundToBattle_ = true;
    battleSerial_ = battle->BattleSerial();
  }
  if (launchDelay_ == 0.0f) {
    BuildProjectileVisual();
    visualBuilt_ = true;
  }
  initialized_ = true;
}

// Clearing the flag stops Update from going on should it be called again before the object is
// gone. Clearing the callback releases whatever it captured and rules out a landing.
void SkillProjectileView::Drop() {
  initialized_ = false;
  impactCallback_ = nullptr;
  GetGameObject().GetScene().Destroy(GetGameObject());
}

void SkillProjectileView::Update() {
  if (!initialized_ || !style_) return;
  // Tested before the delay, so a projectile still waiting to launch is dropped too.
  if (boundToBattle_) {
    BattleManager* battle = battle_.Get();
    if (!battle || !battle->IsBattleRunningWithSerial(battleSerial_)) {
      Drop();
      return;
    }
  }
  const float dt = eng::Time::DeltaTime();
  if (!visualBuilt_) {
    // With a delay of 0.1 s and frames of 0.04 s, the wait reads 0.06, 0.02, then -0.02, so the
    // visual appears in the third frame. The overshoot is not carried over: that frame's whole
    // 0.04 s counts as flight time.
    launchDelay_ -= dt;
    if (launchDelay_ > 0.0f) return;
    BuildProjectileVisual();
    visualBuilt_ = true;
    lastPosition_ = startPosition_;
    GetTransform().SetPosition(startPosition_);
  }
  elapsed_ += dt;
  const float t = std::clamp(elapsed_ / std::max(0.01f, flightDuration_), 0.0f, 1.0f);
  // A travel curve without keys gives constant speed, and an arc curve without keys gives half a
  // sine wave, highest at mid-flight.
  const float travel = EvaluateCurve(&style_->travelCurve, t, t);
  const float arc = EvaluateCurve(&style_->arcCurve, t, std::sin(eng::Mathf::kPi * t));
  eng::Vector3 position = startPosition_ + (targetPosition_ - startPosition_) * travel;
  // The arc is added to world y, not at right angles to the path. With the sine and an arcHeight
  // of 2, the projectile is 2 units above the straight line at t = 0.5.
  position.y += arc * style_->arcHeight;
  GetTransform().SetPosition(position);

  if (style_->rotateAlongPath || std::fabs(style_->spinAngleAmplitude) > 0.01f) {
    eng::Vector3 motion = position - lastPosition_;
    // A step of 0.01 units or less has no dependable direction, so the straight line to the target
    // is used. If start and target coincide as well, the angle is 0.
    if (motion.SqrMagnitude() <= 0.0001f) motion = targetPosition_ - startPosition_;
    const float angle = motion.SqrMagnitude() > 0.0001f
                            ? std::atan2(motion.y, motion.x) * eng::Mathf::kRad2Deg
                            : 0.0f;
    // The sine makes the added turn 0 at both ends and largest at mid-flight: an amplitude of 30
    // adds 30 degrees at t = 0.5.
    GetTransform().SetEulerZ(angle + std::sin(eng::Mathf::kPi * t) * style_->spinAngleAmplitude);
  }
  lastPosition_ = position;

  if (t >= 1.0f) {
    // Cleared first, so that a landing is handled once even if Update runs again before the object
    // is removed.
    initialized_ = false;
    SpawnImpact();
    // Taken out first: a callback that throws still never runs twice.
    auto callback = std::move(impactCallback_);
    impactCallback_ = nullptr;
    // Destruction is requested before the callback runs, so a callback that throws cannot leave
    // the projectile in the scene.
    GetGameObject().GetScene().Destroy(GetGameObject());
    if (callback) callback();
  }
}

float SkillProjectileView::EvaluateCurve(const eng::AnimationCurve* curve, float time,
                                         float fallback) {
  if (!curve || curve->KeyCount() == 0) return fallback;
  return curve->Evaluate(time);
}

// Built at first use and then shared by all views. The returned reference stays valid because the
// pointer is a function-local static.
const std::shared_ptr<eng::Sprite>& SkillProjectileView::GetSharedWhiteSprite() {
  static std::shared_ptr<eng::Sprite> sharedWhiteSprite;
  if (!sharedWhiteSprite) {
    const std::shared_ptr<eng::Sprite> white = eng::Sprite::White();
    sharedWhiteSprite =
        eng::Sprite::Create(white->GetTexture(), white->GetRect(), eng::Vector2{0.5f, 0.5f}, 100.0f,
                            "SkillProjectile_WhiteSprite");
  }
  return sharedWhiteSprite;
}

// A sprite that cannot be loaded costs a warning, not the visual: the white sprite stands in. The
// body and the built-in impact both ask here, so they look alike.
std::shared_ptr<eng::Sprite> SkillProjectileView::BodySprite() const {
  if (style_ && !style_->fallbackSprite.empty()) {
    std::string error;
    if (auto sprite = eng::Sprite::Load(style_->fallbackSprite, &error)) return sprite;
    eng::Log::Warning("SkillProjectileView: " + error);
  }
  return GetSharedWhiteSprite();
}

void SkillProjectileView::BuildProjectileVisual() {
  if (!style_) return;
  if (style_->projectileTemplate) {
    eng::GameObject* body = style_->projectileTemplate(GetGameObject().GetScene(), &GetTransform());
    // A template that returns null leaves the flight invisible, but it still runs its course and
    // lands.
    if (!body) return;
    // The local pose is reset so that the template's own placement does not add to the position
    // and turn Update gives the parent.
    body->GetTransform().SetLocalPosition(eng::Vector3::Zero());
    body->GetTransform().SetLocalEulerZ(0.0f);
    body->GetTransform().SetLocalScale(eng::Vector3::One());
    return;
  }
  BuildFallbackVisual();
}

void SkillProjectileView::BuildFallbackVisual() {
  eng::GameObject& body = GetGameObject().GetScene().CreateObject("Body", GetGameObject());
  auto& renderer = body.AddComponent<eng::SpriteRenderer>();
  renderer.SetSprite(BodySprite());
  renderer.SetColor(style_->bodyColor);
  renderer.SetSortingOrder(style_->sortingOrder);
  // The stretch is applied to the child, which leaves the flying object's own scale alone. The
  // floors keep a zero or negative style value from collapsing or mirroring the body.
  body.GetTransform().SetLocalScale(eng::Vector3{std::max(0.01f, style_->bodyLength),
                                                 std::max(0.01f, style_->bodyThickness), 1.0f});
  if (!style_->runtimeTrailEnabled) return;
  auto& trail = GetGameObject().AddComponent<eng::TrailRenderer>();
  trail.SetTime(std::max(0.01f, style_->trailTime));
  trail.SetStartWidth(
      std::max(0.001f, style_->bodyThickness * std::max(0.0f, style_->trailStartWidthMultiplier)));
  trail.SetEndWidth(std::max(0.001f, style_->trailEndWidth));
  // Each trail gets its own copy, so changing one trail's material leaves the default and the
  // other trails as they are.
  trail.SetSharedMaterial(std::make_shared<eng::Material>(*eng::Material::DefaultSprite()));
  trail.SetStartColor(style_->trailColor);
  trail.SetEndColor(style_->trailColor.WithAlpha(0.0f));
  // Drawn one step below the body; the built-in impact goes one step above it.
  trail.SetSortingOrder(style_->sortingOrder - 1);
}

void SkillProjectileView::SpawnImpact() {
  if (!style_) return;
  eng::Scene& scene = GetGameObject().GetScene();
  if (style_->impactTemplate) {
    eng::GameObject* impact = style_->impactTemplate(scene, nullptr);
    if (!impact) return;
    eng::Transform& transform = impact->GetTransform();
    // Placed on the target itself, as a travel curve need not end at exactly 1.
    transform.SetPosition(targetPosition_);
    transform.SetEulerZ(0.0f);
    transform.SetLocalScale(transform.LocalScale() * std::max(0.01f, style_->impactScale));
    return;
  }
  // A scale of 0 or less switches off the built-in flash. A template impact is still shown, at no
  // less than 0.01 of its own scale.
  if (style_->impactScale <= 0.0f) return;
  eng::GameObject& impact = scene.CreateObject("SkillProjectileImpact");
  impact.GetTransform().SetPosition(targetPosition_);
  auto& renderer = impact.AddComponent<eng::SpriteRenderer>();
  renderer.SetSprite(BodySprite());
  renderer.SetColor(style_->impactColor);
  renderer.SetSortingOrder(style_->sortingOrder + 1);
  // This size holds until the first Update of FallbackImpactView, which sets the scale itself from
  // then on.
  const float scale = style_->impactScale * 0.3f;
  impact.GetTransform().SetLocalScale(eng::Vector3{scale, scale, scale});
  impact.AddComponent<FallbackImpactView>().Initialize(style_->impactColor, style_->impactScale,
                                                       style_->sortingOrder + 1);
}

}  // namespace game
