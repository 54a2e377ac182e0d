/*
 * Turns JSON entries into timed actions and feeds them, together with directly driven presses,
 * moves and releases, into one contact queue. Load reads the text, LoadText parses it, ReadAction
 * checks each entry and Add files it by time. Poll advances the clock, applies what is due and
 * hands the queue over. Both routes end in Apply, which keeps the per-finger state that Release
 * and pressed read.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>

#include "platform/assets/FileWorker.h"
#include "platform/base/Debug.h"
#include "platform/reflect/DataJson.h"

namespace {

using Json = nlohmann::json;

// Actions applied this close before their time still count as due (frame lengths summed in
// floating point fall just short of round times).
constexpr double kTimeSlack = 1e-6;

// The array and its size are checked before the elements are touched, and the types before the
// conversions, since a JSON get on the wrong type throws.
bool ReadPosition(const Json& value, Vector2& out) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
    return false;
  out = {value[0].get<float>(), value[1].get<float>()};
  return true;
}

// One entry of "actions"; false (after a warning naming `where`) when it cannot be used.
bool ReadAction(const Json& entry, const std::string& where, ScriptedInput::Action& out) {
  if (!entry.is_object()) {
    Debug::LogWarning(where, ": expected an object");
    return false;
  }
  // An unknown key refuses the whole entry, so a misspelled "finger" cannot quietly act on finger
  // 0.
  for (const auto& [key, value] : entry.items()) {
    if (key != "time" && key != "action" && key != "position" && key != "finger") {
      Debug::LogWarning(where, "/", key, ": unknown key");
      return false;
    }
  }
  const auto time = entry.find("time");
  if (time == entry.end() || !time->is_number() || time->get<double>() < 0.0) {
    Debug::LogWarning(where, "/time: expected seconds (a number from 0)");
    return false;
  }
  out.time = time->get<double>();
  const auto action = entry.find("action");
  const std::string name =
      action != entry.end() && action->is_string() ? action->get<std::string>() : std::string();
  if (name == "press") {
    out.kind = ContactEvent::Kind::Down;
  } else if (name == "move") {
    out.kind = ContactEvent::Kind::Move;
  } else if (name == "release") {
    out.kind = ContactEvent::Kind::Up;
  } else {
    Debug::LogWarning(where, "/action: expected \"press\", \"move\" or \"release\"");
    return false;
  }
  const auto finger = entry.find("finger");
  if (finger != entry.end()) {
    if (!finger->is_number_integer() || finger->get<int>() < 0 ||
        finger->get<int>() >= Input::kMaxTouches) {
      Debug::LogWarning(where, "/finger: expected an integer from 0 to ", Input::kMaxTouches - 1);
      return false;
    }
    out.finger = finger->get<int>();
  }
  const auto position = entry.find("position");
  out.hasPosition = position != entry.end();
  // A given position must be valid whatever the action; a missing one passes for a release only.
  if (out.hasPosition ? !ReadPosition(*position, out.position)
                      : out.kind != ContactEvent::Kind::Up) {
    Debug::LogWarning(where, "/position: expected [x, y] in screen pixels");
    return false;
  }
  return true;
}

}  // namespace

void ScriptedInput::Press(Vector2 position, int finger) {
  Apply(ContactEvent::Kind::Down, finger, position);
}

void ScriptedInput::Move(Vector2 position, int finger) {
  Apply(ContactEvent::Kind::Move, finger, position);
}

void ScriptedInput::Release(int finger) {
  // The range is tested here because the finger indexes positions_ before Push can refuse it. The
  // position is the last one queued for that finger.
  if (finger >= 0 && finger < Input::kMaxTouches)
    Apply(ContactEvent::Kind::Up, finger, positions_[static_cast<size_t>(finger)]);
}

bool ScriptedInput::pressed(int finger) const {
  return finger >= 0 && finger < Input::kMaxTouches && held_[static_cast<size_t>(finger)];
}

// An event the queue refuses leaves the finger's state as it was. Down sets held, Up clears it and
// Move keeps it: moving a finger that is not down still queues the event and records the position,
// but pressed stays false.
void ScriptedInput::Apply(ContactEvent::Kind kind, int finger, Vector2 position) {
  if (!queue_.Push({kind, finger, position})) return;
  const auto i = static_cast<size_t>(finger);
  positions_[i] = position;
  held_[i] = kind == ContactEvent::Kind::Down || (held_[i] && kind == ContactEvent::Kind::Move);
}

void ScriptedInput::Add(const Action& action) {
  // The search starts at next_, so actions already applied keep their places and one added late
  // becomes due at the next Poll. With 0.5 and 0.7 waiting, another 0.5 goes between them.
  const auto at =
      std::upper_bound(actions_.begin() + static_cast<std::ptrdiff_t>(next_), actions_.end(),
                       action.time, [](double time, const Action& a) { return time < a.time; });
  actions_.insert(at, action);
}

bool ScriptedInput::Load(const std::string& path) {
  std::string text, error;
  if (!ReadWholeFile(path, text, error)) {
    Debug::LogWarning("ScriptedInput: cannot read the script ", error);
    return false;
  }
  return LoadText(path, text);
}

bool ScriptedInput::LoadText(const std::string& path, const std::string& text) {
  DataDocument parsed;
  std::string error;
  if (!ParseJsonText(text, parsed, error)) {
    Debug::LogWarning("ScriptedInput: ", path, ": not JSON: ", error);
    return false;
  }
  const Json& doc = JsonOf(parsed);
  const auto actions = doc.is_object() ? doc.find("actions") : doc.end();
  if (!doc.is_object() || actions == doc.end() || !actions->is_array()) {
    Debug::LogWarning("ScriptedInput: ", path, ": expected { \"actions\": [ ... ] }");
    return false;
  }
  // Extra top-level keys make the result false, yet the actions below are still queued.
  bool ok = doc.size() == 1;
  if (!ok) Debug::LogWarning("ScriptedInput: ", path, ": only \"actions\" is read");
  for (size_t i = 0; i < actions->size(); ++i) {
    Action action;
    const std::string where = path + ": /actions/" + std::to_string(i);
    if (ReadAction((*actions)[i], where, action)) {
      Add(action);
    } else {
      ok = false;
    }
  }
  return ok;
}

void ScriptedInput::Poll(float frameDelta, ContactQueue& out) {
  clock_ += static_cast<double>(frameDelta);
  // One long frame can apply several actions, in time order. With frames of 0.25 s, an action at
  // 0.7 waits for the third frame, when the clock reads 0.75.
  for (; next_ < actions_.size() && actions_[next_].time <= clock_ + kTimeSlack; ++next_) {
    const Action& a = actions_[next_];
    if (a.kind == ContactEvent::Kind::Up && !a.hasPosition) {
      Release(a.finger);
    } else {
      Apply(a.kind, a.finger, a.position);
    }
  }
  queue_.MoveTo(out);
}
