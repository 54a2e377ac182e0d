#pragma once
// Touches for tests, the bot and `--script` runs. A bot drives it directly (Press, Move,
// Release: applied at the next frame), a script queues timed actions that are applied on the
// first frame whose time has come. Time is the sum of the frame lengths since the backend
// was installed, so a script replays the same at any frame rate.
//
// A script file is JSON (comments allowed), positions in screen pixels from the bottom-left:
//   { "actions": [
//       { "time": 0.5, "action": "press", "position": [540, 300] },
//       { "time": 0.7, "action": "move", "position": [540, 600], "finger": 0 },
//       { "time": 0.9, "action": "release" } ] }
// "finger" defaults to 0; "release" may give a position, else the finger lifts where it is.

#include <array>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputBackend.h"

class ScriptedInput final : public InputBackend {
 public:
  struct Action {
    double time = 0.0;
    ContactEvent::Kind kind = ContactEvent::Kind::Down;
    int finger = 0;
    // Release only: whether `position` is given.
    bool hasPosition = true;
    Vector2 position{0.0f};
  };

  void Press(Vector2 position, int finger = 0);
  void Move(Vector2 position, int finger = 0);
  // Lifts the finger where it is.
  void Release(int finger = 0);
  bool pressed(int finger = 0) const;

  // Queues an action at its time (actions keep time order; equal times keep their order).
  void Add(const Action& action);
  // Reads a script file and queues its actions. False when the file cannot be read (missing,
  // a directory, a FIFO) or parsed or an action is malformed; each problem is a warning naming
  // the file (and the JSON path), and every well-formed action is still queued.
  bool Load(const std::string& path);
  // The same for a script already read; `path` names it in warnings.
  bool LoadText(const std::string& path, const std::string& text);
  // Actions not yet applied.
  size_t remaining() const { return actions_.size() - next_; }

  void Poll(float frameDelta, ContactQueue& out) override;
  bool touchSupported() const override { return true; }

 private:
  void Apply(ContactEvent::Kind kind, int finger, Vector2 position);

  ContactQueue queue_;
  std::vector<Action> actions_;
  size_t next_ = 0;
  double clock_ = 0.0;
  std::array<bool, Input::kMaxTouches> held_{};
  std::array<Vector2, Input::kMaxTouches> positions_{};
};
