#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace eng {
class Button;
class GameObject;
class Image;
class TextLabel;
}  // namespace eng

namespace game {

class DesktopAdNetworkSdk;
class UIKit;

// The desktop game's rewarded video: a full-screen placeholder shown when the stand-in network
// is asked for a video. It plays for videoSeconds of real time and then grants the reward; the
// close button ends it early without one. Lives on an always-active host, so it hears requests
// while hidden; blocks every touch beneath it while shown.
class SimulatedAdOverlay : public eng::Component {
 public:
  float videoSeconds = 3.f;

  // Builds the (hidden) overlay under `parent` and binds it to the stand-in network.
  static SimulatedAdOverlay& Build(UIKit& kit, eng::GameObject& parent,
                                   std::shared_ptr<DesktopAdNetworkSdk> sdk);

  bool IsShowing() const { return !placement_.empty(); }

  void Update() override;
  void OnDestroy() override;

 private:
  void Show(const std::string& placement);
  void End(bool watchedToEnd);
  void Refresh();

  std::shared_ptr<DesktopAdNetworkSdk> sdk_;
  eng::EventToken showToken_;
  eng::Ref<eng::GameObject> screen_;
  eng::Ref<eng::TextLabel> countdown_;
  eng::Ref<eng::Image> progress_;
  std::string placement_;
  float elapsed_ = 0.f;
};

}  // namespace game
