#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineHandle.h"
#include "engine/core/Vector3.h"
#include "engine/ui/TextLabel.h"
#include "game/UI/Battle/DamagePopupRequest.h"

namespace game {

class ObjPools;

// Colour, size and duration of one kind of floating text.
struct DamagePopupStyleEntry {
  DamagePopupType popupType = DamagePopupType::NormalDamage;
  eng::Color color = eng::Color::White();
  float scaleMultiplier = 1.0f;
  float durationMultiplier = 1.0f;
};

// A pooled floating damage text: shows one request, rises and fades, then goes back to its pool.
class DamageTextPopup : public eng::Component {
 public:
  eng::Ref<eng::TextLabel> text;
  // Copies of the text drawn under it, a little offset each way, so that it reads on any ground;
  // they show the same text in outlineColor and fade with it.
  std::vector<eng::Ref<eng::TextLabel>> outline;
  eng::Color outlineColor{0.0f, 0.0f, 0.0f, 0.85f};
  // The pool it goes back to, set by whoever borrowed it; empty: it only hides.
  eng::Ref<ObjPools> pools;
  std::string poolTag = "DamageText";
  float duration = 0.8f;
  eng::Vector3 moveOffset{0.0f, 1.0f, 0.0f};
  eng::AnimationCurve moveCurve = eng::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
  eng::AnimationCurve fadeCurve = eng::AnimationCurve::EaseInOut(0.0f, 1.0f, 1.0f, 0.0f);
  std::vector<DamagePopupStyleEntry> styles = DefaultStyles();

  static std::vector<DamagePopupStyleEntry> DefaultStyles();

  void Play(const DamagePopupRequest& request);
  // The first style of the type, else the first ordinary style, else none.
  std::optional<DamagePopupStyleEntry> GetStyle(DamagePopupType popupType);

  bool IsPlaying() const { return playRoutine_.IsRunning(); }
  float ActiveDuration() const { return activeDuration_; }
  eng::Vector3 ActiveMoveOffset() const { return activeMoveOffset_; }
  eng::Color BaseColor() const { return baseColor_; }
  eng::Vector3 BaseScale() const { return baseScale_; }

  void Awake() override;
  void OnDisable() override;

 private:
  eng::Routine PlayRoutine(eng::Vector3 startWorldPosition);
  void SetAlpha(float alpha);
  void EnsureDefaultStyles();
  void EnsureInitialized();

  eng::RoutineHandle playRoutine_;
  bool initialized_ = false;
  eng::Color baseColor_ = eng::Color::White();
  eng::Vector3 baseScale_ = eng::Vector3::One();
  float activeDuration_ = 0.8f;
  eng::Vector3 activeMoveOffset_{0.0f, 1.0f, 0.0f};
};

}  // namespace game
