/*
 * Each Recorder adds "tag.Callback" to one static list, which Journal::Joined() turns into a
 * single line to compare. The list is shared by all recorders and is not emptied here, so a test
 * that reads it must clear it first. Fixed updates, late updates and Tick() calls stay out of it.
 */
#pragma once
// A behaviour that writes every callback it receives into a shared journal, so tests can pin
// the order of callbacks across objects.

#include <string>
#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"

struct Journal {
  static inline std::vector<std::string> lines;
  static std::string Joined() {
    std::string out;
    for (const std::string& l : lines)
      out += (out.empty() ? "" : " ") + l;
    return out;
  }
};

class Recorder : public Behaviour {
 public:
  std::string tag = "?";
  int updates = 0;
  int fixedUpdates = 0;
  int ticks = 0;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { ++fixedUpdates; }
  void Update() override {
    // Only the first update is noted, so the journal does not grow with the number of frames.
    if (updates++ == 0) Note("Update");
  }
  void LateUpdate() override {}
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void OnApplicationFocus(bool focused) override { Note(focused ? "Focus" : "Blur"); }
  void OnApplicationQuit() override { Note("Quit"); }

  void Tick() { ++ticks; }
  void Note(const char* what) { Journal::lines.push_back(tag + "." + what); }

  static void Reflect(TypeInfo<Recorder>& t) {
    // Registering Tick is what lets Invoke("Tick") find it by name.
    t.Field("tag", &Recorder::tag).Method("Tick", &Recorder::Tick);
  }
};

inline Recorder* AddRecorder(GameObject* obj, const std::string& tag) {
  auto* r = obj->AddComponent<Recorder>();
  // Callbacks that run inside AddComponent are noted under "?", since the tag is set afterwards.
  r->tag = tag;
  return r;
}
