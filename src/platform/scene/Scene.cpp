/*
 * Owns game objects and moves their behaviours through Awake, OnEnable, Start, the per-frame
 * hooks, OnDisable and OnDestroy. Refresh compares a behaviour's wanted state with its flags and
 * makes the callbacks that are due; an enabled behaviour passes through the start queue before it
 * enters the hook lists that RunHook walks. Those lists hold raw pointers, so a behaviour must be
 * unlisted before it is freed. Callbacks can change the scene at nearly any point, hence the Refs,
 * the flags set ahead of calls and the delayed compaction.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/base/Debug.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"

Scene::Scene(std::string name, bool live) : name_(std::move(name)), live_(live) {}

Scene::~Scene() {
  Clear();
}

// A parent from another scene is refused and the object becomes a root instead. The active state
// is set directly, without callbacks.
GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
  if (parent != nullptr && parent->gameObject()->scene() != this) {
    Debug::LogWarning("CreateGameObject ", name, ": the parent belongs to another scene");
    parent = nullptr;
  }
  auto obj = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
  GameObject* raw = obj.get();
  Own(std::move(obj));
  raw->transform_->Link(parent, -1);
  raw->activeInHierarchy_ = parent == nullptr || parent->gameObject()->activeInHierarchy();
  if (batchDepth_ > 0) batchObjects_.push_back(Ref<GameObject>(raw));
  return raw;
}

// Root names need not be unique: with two roots "UI" of which only the second has "Menu",
// "UI/Menu" passes over the first and finds the second's child. Inactive objects are found too.
GameObject* Scene::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (Transform* root : roots_) {
    if (root->gameObject()->name != first) continue;
    if (slash == std::string_view::npos) return root->gameObject();
    if (Transform* t = root->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

void Scene::Own(std::unique_ptr<GameObject> obj) {
  obj->sceneIndex_ = objects_.size();
  objects_.push_back(std::move(obj));
}

// Destroys the object by moving the last one into its place: releasing A from [A, B, C] leaves [C,
// B], with C's sceneIndex_ now 0. The order of objects_ therefore means nothing.
void Scene::Release(GameObject& obj) {
  const size_t index = obj.sceneIndex_;
  if (index >= objects_.size() || objects_[index].get() != &obj) return;
  if (index != objects_.size() - 1) {
    std::swap(objects_[index], objects_.back());
    objects_[index]->sceneIndex_ = index;
  }
  objects_.pop_back();
}

void Scene::BeginBatch() {
  ++batchDepth_;
}

// Only the outermost EndBatch does the work. The list is swapped out first, so that callbacks
// which create objects or open a batch fill a fresh one. An object may be listed twice; Refresh
// then finds nothing left to do.
void Scene::EndBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  std::vector<Ref<GameObject>> pending;
  pending.swap(batchObjects_);
  for (const Ref<GameObject>& ref : pending) {
    GameObject* obj = ref.get();
    if (obj == nullptr) continue;
    for (size_t i = 0; i < obj->components_.size() && ref; ++i) {
      if (auto* b = dynamic_cast<Behaviour*>(obj->components_[i].get())) Refresh(*b);
    }
  }
}

void Scene::Refresh(Behaviour& b) {
  if (!live_) return;
  GameObject* obj = b.gameObject();
  if (batchDepth_ > 0) {
    batchObjects_.push_back(Ref<GameObject>(obj));
    return;
  }
  if (obj->destroying_) return;
  // Awake may destroy the behaviour itself, so b must not be touched again until this Ref has been
  // checked.
  Ref<Behaviour> alive(&b);
  if (obj->activeInHierarchy() && !b.awoken_) {
    b.awoken_ = true;
    b.Awake();
    if (!alive || obj->destroying_) return;
  }
  // Worked out after Awake, which may have changed enabled or the object's active state. The flag
  // below is set before its callback, so a nested Refresh does not make the same call twice.
  const bool want = b.awoken_ && b.enabled && obj->activeInHierarchy();
  if (want && !b.onEnableCalled_) {
    b.onEnableCalled_ = true;
    AddHooks(b);
    b.OnEnable();
  } else if (!want && b.onEnableCalled_) {
    b.onEnableCalled_ = false;
    RemoveHooks(b);
    b.OnDisable();
  }
}

// A behaviour that has not started is only queued; RunStarts calls this again after Start, so no
// hook runs before Start. inStartQueue_ prevents a second entry when it is disabled and enabled
// again while waiting.
void Scene::AddHooks(Behaviour& b) {
  if (!b.started_) {
    if (!b.inStartQueue_) {
      b.inStartQueue_ = true;
      startQueue_.push_back(Ref<Behaviour>(&b));
    }
    return;
  }
  for (int h = 0; h < Behaviour::kHookCount; ++h) {
    if (!b.hookPresent_[h] || b.hookIndex_[h] >= 0) continue;
    HookList& list = hooks_[h];
    b.hookIndex_[h] = static_cast<int>(list.items.size());
    list.items.push_back(&b);
    ++list.live;
  }
}

void Scene::RemoveHooks(Behaviour& b) {
  for (int h = 0; h < Behaviour::kHookCount; ++h)
    Unlist(b, h);
}

// Clearing hookPresent_ keeps later AddHooks calls from listing the behaviour for this hook again.
void Scene::DropHook(Behaviour& b, int hook) {
  b.hookPresent_[hook] = false;
  Unlist(b, hook);
}

// The slot is nulled rather than erased, because RunHook may be walking the list by index and a
// shift would make it skip a behaviour. During a walk, compaction is left to RunHook.
void Scene::Unlist(Behaviour& b, int hook) {
  const int index = b.hookIndex_[hook];
  if (index < 0) return;
  HookList& list = hooks_[hook];
  list.items[static_cast<size_t>(index)] = nullptr;
  b.hookIndex_[hook] = -1;
  --list.live;
  list.dirty = true;
  if (list.iterating == 0) Compact(hook);
}

// Keeps the order and rewrites the stored positions: [A, null, C] becomes [A, C] and C's index
// goes from 2 to 1. Must not run while the list is being walked.
void Scene::Compact(int hook) {
  HookList& list = hooks_[hook];
  size_t out = 0;
  for (Behaviour* b : list.items) {
    if (b == nullptr) continue;
    b->hookIndex_[hook] = static_cast<int>(out);
    list.items[out++] = b;
  }
  list.items.resize(out);
  list.dirty = false;
}

void Scene::RunStarts() {
  // Start may enable or create further behaviours; they start in this same pass.
  while (!startQueue_.empty()) {
    // New entries go to startQueue_, so the list being walked does not change.
    startRunning_.swap(startQueue_);
    for (const Ref<Behaviour>& ref : startRunning_) {
      Behaviour* b = ref.get();
      if (b == nullptr) continue;
      b->inStartQueue_ = false;
      // A behaviour disabled while waiting is skipped without being marked as started; enabling it
      // later queues it again.
      if (!b->onEnableCalled_ || b->started_) continue;
      b->started_ = true;
      b->Start();
      if (ref && b->onEnableCalled_) AddHooks(*b);
    }
    startRunning_.clear();
  }
}

void Scene::RunHook(int hook) {
  HookList& list = hooks_[hook];
  ++list.iterating;
  // Behaviours enabled meanwhile are appended and wait for the next frame.
  const size_t count = list.items.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = list.items[i];
    if (b == nullptr) continue;
    switch (hook) {
      case Behaviour::kFixedUpdate:
        b->FixedUpdate();
        break;
      case Behaviour::kUpdate:
        b->Update();
        break;
      default:
        b->LateUpdate();
        break;
    }
  }
  // iterating is a count, so with nested walks only the outermost one compacts.
  if (--list.iterating == 0 && list.dirty) Compact(hook);
}

void Scene::RunFixedUpdate() {
  RunHook(Behaviour::kFixedUpdate);
}
void Scene::RunUpdate() {
  RunHook(Behaviour::kUpdate);
}
void Scene::RunLateUpdate() {
  RunHook(Behaviour::kLateUpdate);
}

void Scene::QueueDestroy(Object* target, double dueTime) {
  destroyQueue_.push_back({Ref<Object>(target), dueTime});
}

void Scene::RunDestroyQueue(double now) {
  // Index loop: OnDestroy may queue more.
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    if (destroyQueue_[i].due > now) continue;
    Object* target = destroyQueue_[i].target.get();
    // Emptied before the destruction, which may grow the queue and move its entries. An empty
    // target also marks the request for removal below, as does a target that died earlier by other
    // means.
    destroyQueue_[i].target = nullptr;
    if (auto* obj = dynamic_cast<GameObject*>(target)) {
      DestroyNow(*obj);
    } else if (auto* component = dynamic_cast<Component*>(target)) {
      DestroyNow(*component);
    }
  }
  destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                     [](const DestroyRequest& r) { return !r.target; }),
                      destroyQueue_.end());
}

// Marks the whole subtree first: Refresh then ignores these objects, and a callback that destroys
// one of them returns at once, which keeps the collected pointers valid.
void Scene::DestroyNow(GameObject& obj) {
  if (obj.destroying_) return;
  std::vector<GameObject*> subtree;
  obj.transform_->VisitHierarchy([&](Transform& t) {
    subtree.push_back(t.gameObject());
    t.gameObject()->destroying_ = true;
    return true;
  });
  if (live_) {
    // Parents before children, OnDisable for all before any OnDestroy.
    for (GameObject* o : subtree) {
      for (auto& c : o->components_) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b == nullptr || !b->onEnableCalled_) continue;
        b->onEnableCalled_ = false;
        RemoveHooks(*b);
        b->OnDisable();
      }
    }
    for (GameObject* o : subtree) {
      for (auto& c : o->components_) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b != nullptr) RemoveHooks(*b);
        if (b != nullptr && b->awoken_) b->OnDestroy();
      }
    }
  }
  obj.transform_->Unlink();
  // Callbacks may have added children; release whatever hangs below now, children first.
  subtree.clear();
  obj.transform_->VisitHierarchy([&](Transform& t) {
    subtree.push_back(t.gameObject());
    return true;
  });
  // The walk lists parents first, so going backwards releases each child before its parent.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    for (auto& c : (*it)->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) RemoveHooks(*b);
    }
    Release(**it);
  }
}

void Scene::DestroyNow(Component& component) {
  GameObject* obj = component.gameObject();
  if (&component == obj->transform_) {
    Debug::LogWarning("Destroy: the Transform of ", obj->name, " cannot be removed on its own");
    return;
  }
  if (auto* b = dynamic_cast<Behaviour*>(&component); b != nullptr) {
    Ref<Behaviour> alive(b);
    if (live_ && b->onEnableCalled_) {
      b->onEnableCalled_ = false;
      RemoveHooks(*b);
      b->OnDisable();
    }
    if (!alive) return;
    // OnDisable may have led to the behaviour being enabled and listed again.
    RemoveHooks(*b);
    if (live_ && b->awoken_) {
      // Cleared first, so a nested destroy of the same component does not run OnDestroy twice.
      b->awoken_ = false;
      b->OnDestroy();
    }
    if (!alive) return;
  }
  obj->RemoveComponent(&component);
}

void Scene::Clear() {
  // Each DestroyNow unlinks its root, which shortens roots_; roots created by callbacks are taken
  // as well.
  while (!roots_.empty())
    DestroyNow(*roots_.back()->gameObject());
  // Objects not reachable from the roots cannot exist, but never leave one behind.
  while (!objects_.empty()) {
    GameObject& obj = *objects_.back();
    obj.destroying_ = true;
    objects_.pop_back();
  }
  destroyQueue_.clear();
  invokes_.Clear();
  startQueue_.clear();
}

// Targets are gathered before any call, since a callback may change the hierarchy. Each is checked
// again at its turn, so one destroyed or disabled by an earlier callback is left out.
void Scene::ForEachActiveBehaviour(void (*call)(Behaviour&, bool), bool arg) {
  std::vector<Ref<Behaviour>> targets;
  for (Transform* root : roots_) {
    root->VisitHierarchy([&](Transform& t) {
      if (!t.gameObject()->activeInHierarchy()) return false;
      for (auto& c : t.gameObject()->components_) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b != nullptr && b->onEnableCalled_) targets.push_back(Ref<Behaviour>(b));
      }
      return true;
    });
  }
  for (const Ref<Behaviour>& ref : targets) {
    if (Behaviour* b = ref.get(); b != nullptr && b->onEnableCalled_) call(*b, arg);
  }
}

void Scene::SendApplicationPause(bool paused) {
  ForEachActiveBehaviour([](Behaviour& b, bool p) { b.OnApplicationPause(p); }, paused);
}

void Scene::SendApplicationFocus(bool focused) {
  ForEachActiveBehaviour([](Behaviour& b, bool f) { b.OnApplicationFocus(f); }, focused);
}

void Scene::SendApplicationQuit() {
  ForEachActiveBehaviour([](Behaviour& b, bool) { b.OnApplicationQuit(); }, false);
}
