#pragma once

namespace eng {
class Scene;
}

namespace game {

// Start-up hook: before the first scene is built, creates the object "AudioManager" with the
// audio service when none exists.
class AudioBootstrap {
 public:
  static void Install(eng::Scene& scene);
  // The hook itself (also usable directly).
  static void EnsureAudioManager(eng::Scene& scene);
};

}  // namespace game
