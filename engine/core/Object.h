#pragma once

#include <memory>
#include <string>
#include <typeinfo>

namespace eng {

template <class T>
class Ref;

namespace detail {
// Shared between an object and every Ref to it; outlives the object so a Ref can tell it is gone.
struct LifeState {
  bool alive = true;
  bool markedForDestroy = false;
};
}  // namespace detail

// Base of scene objects and components: identity and liveness.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique among the objects of one engine; never 0.
  int InstanceId() const { return instanceId_; }
  // True from Destroy until the object is freed at the end of the frame.
  bool IsMarkedForDestroy() const { return life_->markedForDestroy; }
  // Short class name of the dynamic type, without namespaces ("UIManager").
  virtual std::string TypeName() const;

  static std::string ShortTypeName(const std::type_info& type);

 private:
  friend class Scene;
  friend class GameObject;
  template <class T>
  friend class Ref;

  std::shared_ptr<detail::LifeState> life_;
  int instanceId_ = 0;
};

}  // namespace eng
