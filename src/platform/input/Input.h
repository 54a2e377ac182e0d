#pragma once
// Touches and the pointer, class-wide as in the big engines. Each frame starts with Update:
// the installed backend (the SDL window, a script, or none) hands over the contact events
// that arrived since the last frame, and the touches advance one phase step — a finger put
// down is Began, then Moved or Stationary, Ended on the frame it lifts, gone the frame after.
// Nothing here changes during the frame.
//
// The pointer is the finger that went down while no other was held: it drives the mouse
// emulation (GetMouseButton(0), mousePosition); the interface reads it with GetPointer.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/base/Math.h"
#include "platform/input/InputBackend.h"

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Canceled;
  // Screen pixels, origin bottom-left, y up.
  Vector2 position{0.0f};
  Vector2 deltaPosition{0.0f};
  // Seconds since the touch last changed (zero on Began).
  float deltaTime = 0.0f;
  // Quick taps close together count up: 1 for a single tap, 2 for a double tap.
  int tapCount = 1;
};

class Input {
 public:
  static constexpr int kMaxTouches = 10;

  static inline int touchCount = 0;
  static inline bool touchSupported = false;
  // The pointer's last position (z is 0); it stays where the finger lifted.
  static inline Vector3 mousePosition{0.0f};

  // Touch `index` of this frame, 0 ≤ index < touchCount, in the order the fingers went down.
  // Out of range: a warning and a Canceled touch.
  static Touch GetTouch(int index);
  // Button 0 is the pointer; other buttons are never pressed.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // This frame's pointer touch (its phase says whether it went down, moved or lifted); false
  // when no finger is the pointer.
  static bool GetPointer(Touch& out);
  // Frames Update has advanced, so a reader takes each frame's pointer once.
  static uint64_t updateCount() { return updates_; }

  // Installs the source of contacts (null: none) and clears every touch.
  static void SetBackend(std::unique_ptr<InputBackend> backend);
  static InputBackend* backend() { return backend_.get(); }
  // The installed backend when it is a T, else null (the window feeds its SdlInput this way,
  // the bot its ScriptedInput).
  template <typename T>
  static T* GetBackend() {
    return dynamic_cast<T*>(backend_.get());
  }
  // Advances the touches by one frame of `frameDelta` real seconds; the application calls it
  // before each PlayerLoop::Frame.
  static void Update(float frameDelta);
  // No backend, no touches, clocks at zero.
  static void Reset() { SetBackend(nullptr); }

 private:
  // Applies one pending event; false leaves it queued for the next frame.
  static bool Apply(const ContactEvent& e);
  static int IndexOf(int fingerId);
  static void Begin(int fingerId, Vector2 position);
  static void UpdatePointer();

  static inline std::unique_ptr<InputBackend> backend_;
  static inline ContactQueue pending_;
  static inline std::array<Touch, kMaxTouches> touches_{};
  // Per touch: position at the start of the frame, and when its values last changed.
  static inline std::array<Vector2, kMaxTouches> framePosition_{};
  static inline std::array<double, kMaxTouches> changedAt_{};
  // Fingers whose phase changed this frame, and fingers whose next events wait a frame.
  static inline uint32_t changedFingers_ = 0;
  static inline uint32_t heldBack_ = 0;
  static inline double clock_ = 0.0;
  // The last tap that ended, for tapCount.
  static inline double lastTapTime_ = -1.0;
  static inline Vector2 lastTapPosition_{0.0f};
  static inline int lastTapCount_ = 0;
  static inline int pointerFinger_ = -1;
  static inline bool pointerDown_ = false;
  static inline bool pointerUp_ = false;
  static inline Touch pointer_{};
  static inline bool hasPointer_ = false;
  static inline uint64_t updates_ = 0;
};
