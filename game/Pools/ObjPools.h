#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

namespace eng {
class GameObject;
class Scene;
class Transform;
}  // namespace eng

namespace game {

// Per-scene pools of inactive copies of scene object templates, keyed by an exact tag. Copies are
// made when the scene loads and whenever a queue runs dry; getting and returning only move
// objects between a queue and their users.
class ObjPools : public eng::Component, public eng::Singleton<ObjPools> {
 public:
  // Builds a fresh copy under `parent` (null: at the scene root, at the template's own
  // placement) and returns it, or null when it cannot.
  using Template = std::function<eng::GameObject*(eng::Scene& scene, eng::Transform* parent)>;

  struct Pool {
    std::string tag;
    Template templateFactory;
    int size = 0;
  };

  explicit ObjPools(std::vector<Pool> pools = {});

  // Set before the service wakes.
  std::vector<Pool> pools;

  // An object of the tag, under this service, reset and still inactive; the caller activates
  // it. Null when the tag has no pool or no copy can be made.
  eng::GameObject* GetPooledObject(std::string_view tag);
  // Resets, deactivates and queues the object; an object whose tag has no pool is destroyed.
  // Returning an object twice queues it twice: return each object once.
  void ReturnToPool(std::string_view tag, eng::GameObject* obj);

  bool HasPool(std::string_view tag) const;
  // Objects waiting in the tag's queue.
  int QueuedCount(std::string_view tag) const;

  void Awake() override;
  void OnDestroy() override;

 private:
  using Queue = std::deque<eng::Ref<eng::GameObject>>;

  void SetUpPools();
  eng::GameObject* MakeCopy(std::string_view tag);
  static void EnsureState(eng::GameObject& obj);
  void Restore(eng::GameObject& obj);
  Queue* FindQueue(std::string_view tag);
  const Queue* FindQueue(std::string_view tag) const;

  std::unordered_map<std::string, Queue> poolDictionary_;
  bool set_up_ = false;
};

}  // namespace game
