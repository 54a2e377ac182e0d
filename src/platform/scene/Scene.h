#pragma once
// A scene owns its objects and drives their callbacks. A live scene runs Awake, OnEnable,
// Start and the per-frame hooks; a dormant one (a loaded prefab's template) only holds
// objects. Structural changes requested inside callbacks (Destroy) wait for a defined point
// of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/InvokeQueue.h"
#include "platform/scene/Ref.h"

class Behaviour;
class GameObject;
class Transform;

class Scene {
 public:
  Scene(std::string name, bool live);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  bool live() const { return live_; }
  int buildIndex = -1;

  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  const std::vector<Transform*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }
  // "Root/Child/Leaf" from the scene's top level.
  GameObject* Find(std::string_view path) const;

  // While a batch is open, new objects wait: EndBatch runs Awake and OnEnable on everything
  // created in it, in hierarchy order, once references between them are in place.
  void BeginBatch();
  void EndBatch();
  bool inBatch() const { return batchDepth_ > 0; }

  // Frame phases, in the order the player loop calls them.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunInvokes(double now) { invokes_.Run(now); }
  void RunLateUpdate();
  void RunDestroyQueue(double now);

  // Application events go to every enabled behaviour of an active object.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();

  // Destroys every object (with OnDisable and OnDestroy in a live scene).
  void Clear();

  InvokeQueue& invokes() { return invokes_; }
  void QueueDestroy(Object* target, double dueTime);
  size_t hookCount(int hook) const { return hooks_[hook].live; }

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Object;
  friend class Transform;

  struct HookList {
    std::vector<Behaviour*> items;
    size_t live = 0;
    bool dirty = false;
    int iterating = 0;
  };
  struct DestroyRequest {
    Ref<Object> target;
    double due;
  };

  // Called when a behaviour or its object changes state: Awake when it first becomes active,
  // OnEnable/OnDisable as its enabled-and-active state flips.
  void Refresh(Behaviour& b);
  void RefreshHierarchy(Transform& root);
  void AddHooks(Behaviour& b);
  void RemoveHooks(Behaviour& b);
  void DropHook(Behaviour& b, int hook);
  void Unlist(Behaviour& b, int hook);
  void RunHook(int hook);
  void Compact(int hook);
  void ForEachActiveBehaviour(void (*call)(Behaviour&, bool), bool arg);

  void Own(std::unique_ptr<GameObject> obj);
  void DestroyNow(GameObject& obj);
  void DestroyNow(Component& component);
  void Release(GameObject& obj);

  std::string name_;
  bool live_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
  HookList hooks_[3];
  std::vector<Ref<Behaviour>> startQueue_;
  std::vector<Ref<Behaviour>> startRunning_;
  InvokeQueue invokes_;
  std::vector<DestroyRequest> destroyQueue_;
  int batchDepth_ = 0;
  std::vector<Ref<GameObject>> batchObjects_;
};
