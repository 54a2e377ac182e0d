#pragma once
// Where touches come from. A backend collects contact events between frames (from the
// window's event loop, a script or a bot) and hands them to Input at the start of each frame.
// ContactQueue holds them without allocating.

#include <array>
#include <cstdint>

#include "platform/base/Math.h"

struct ContactEvent {
  enum class Kind : uint8_t { Down, Move, Up, Cancel };
  Kind kind = Kind::Move;
  // 0 ≤ finger < Input::kMaxTouches.
  int finger = 0;
  // Screen pixels, origin bottom-left, y up.
  Vector2 position{0.0f};
};

// Contact events in arrival order, fixed capacity. A move merges into the same finger's
// previous move when nothing else of that finger came between, so a long drag between two
// frames takes one entry.
class ContactQueue {
 public:
  static constexpr int kCapacity = 128;

  // False (with a warning) when the queue is full or the finger is out of range.
  bool Push(const ContactEvent& e);
  // Moves every event to the end of `to`, in order.
  void MoveTo(ContactQueue& to);
  // Keeps, in order, the events for which `keep` returns true.
  template <typename Keep>
  void RetainIf(Keep keep) {
    int kept = 0;
    for (int i = 0; i < size_; ++i) {
      if (keep(events_[i])) events_[kept++] = events_[i];
    }
    size_ = kept;
  }
  int size() const { return size_; }
  const ContactEvent& operator[](int i) const { return events_[i]; }
  void Clear() { size_ = 0; }

 private:
  std::array<ContactEvent, kCapacity> events_{};
  int size_ = 0;
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Called once per frame before the touches advance: adds what happened since the last
  // call to `out`. `frameDelta` is the frame's real length in seconds.
  virtual void Poll(float frameDelta, ContactQueue& out) = 0;
  virtual bool touchSupported() const = 0;
};

// No input at all: what runs before a backend is installed.
class NoInput final : public InputBackend {
 public:
  void Poll(float, ContactQueue&) override {}
  bool touchSupported() const override { return false; }
};
