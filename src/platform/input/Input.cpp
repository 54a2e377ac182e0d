/*
 * Turns the backend's contact events into touches that hold for one frame, and follows one of them
 * as the mouse-style pointer. Update drops the touches that finished last frame, polls the
 * backend, applies the events, works out phases and deltas, then updates the pointer. The getters
 * read the shared state it leaves behind, so it has to run before a frame's queries. An event that
 * would hide a phase from callers stays in pending_ for the next frame.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/base/Debug.h"
#include "platform/base/Screen.h"

namespace {

// A second tap counts on when it begins this soon after the last one ended, this close to it
// (a share of the screen's shorter side, so it means the same on every density).
constexpr double kMultiTapSeconds = 0.5;
constexpr float kMultiTapScreenShare = 0.05f;

// Valid for fingers 0 to 31; shifting by more, or by a negative number, is undefined.
uint32_t Bit(int finger) {
  return 1u << static_cast<unsigned>(finger);
}

bool Alive(TouchPhase phase) {
  return phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
}

}  // namespace

Touch Input::GetTouch(int index) {
  if (index < 0 || index >= touchCount) {
    Debug::LogWarning("Input.GetTouch: index ", index, " out of range (touchCount ", touchCount,
                      ")");
    return Touch{};
  }
  return touches_[static_cast<size_t>(index)];
}

// False in the frame the pointer lifts, although pointerFinger_ is still set then;
// GetMouseButtonUp reports that frame.
bool Input::GetMouseButton(int button) {
  return button == 0 && pointerFinger_ >= 0 && !pointerUp_;
}

bool Input::GetMouseButtonDown(int button) {
  return button == 0 && pointerDown_;
}

bool Input::GetMouseButtonUp(int button) {
  return button == 0 && pointerUp_;
}

bool Input::GetPointer(Touch& out) {
  if (!hasPointer_) return false;
  out = pointer_;
  return true;
}

// Null becomes NoInput, so the rest of the class can use backend_ unchecked. Touches, waiting
// events and the pointer are dropped with the old backend, and a lastTapTime_ of -1 means there is
// no earlier tap to count on from.
void Input::SetBackend(std::unique_ptr<InputBackend> backend) {
  backend_ = backend != nullptr ? std::move(backend) : std::make_unique<NoInput>();
  pending_.Clear();
  touchCount = 0;
  touchSupported = backend_->touchSupported();
  mousePosition = Vector3(0.0f);
  changedFingers_ = heldBack_ = 0;
  clock_ = 0.0;
  lastTapTime_ = -1.0;
  lastTapCount_ = 0;
  pointerFinger_ = -1;
  pointerDown_ = pointerUp_ = false;
  hasPointer_ = false;
}

int Input::IndexOf(int fingerId) {
  for (int i = 0; i < touchCount; ++i) {
    if (touches_[static_cast<size_t>(i)].fingerId == fingerId) return i;
  }
  return -1;
}

void Input::Update(float frameDelta) {
  // Before any backend is installed, the first frame installs none.
  if (backend_ == nullptr) SetBackend(nullptr);
  clock_ += static_cast<double>(frameDelta);
  ++updates_;
  hasPointer_ = false;

  // Touches that ended last frame are gone now.
  int kept = 0;
  // Packs the surviving touches to the front in their old order. The write index never passes the
  // read index, so nothing is overwritten before it is copied.
  for (int i = 0; i < touchCount; ++i) {
    const auto from = static_cast<size_t>(i);
    if (!Alive(touches_[from].phase)) continue;
    const auto to = static_cast<size_t>(kept++);
    touches_[to] = touches_[from];
    changedAt_[to] = changedAt_[from];
  }
  touchCount = kept;
  // Taken before events are applied: the deltas below are measured from here, so several moves in
  // one frame add up to one.
  for (size_t i = 0; i < static_cast<size_t>(touchCount); ++i)
    framePosition_[i] = touches_[i].position;
  // Let go one frame after the lift, so that callers could still read the lifted pointer during
  // that frame.
  if (pointerUp_) pointerFinger_ = -1;
  pointerDown_ = pointerUp_ = false;

  backend_->Poll(frameDelta, pending_);
  changedFingers_ = heldBack_ = 0;
  // Events Apply refuses stay queued in order and are tried again next frame, once heldBack_ is
  // cleared.
  pending_.RetainIf([](const ContactEvent& e) { return !Apply(e); });

  for (size_t i = 0; i < static_cast<size_t>(touchCount); ++i) {
    Touch& t = touches_[i];
    const bool changed = (changedFingers_ & Bit(t.fingerId)) != 0;
    // Begin has already set the deltas and the change time.
    if (changed && t.phase == TouchPhase::Began) continue;
    if (!changed)
      t.phase = t.position != framePosition_[i] ? TouchPhase::Moved : TouchPhase::Stationary;
    t.deltaPosition = t.position - framePosition_[i];
    // Time since the touch last changed, not the frame length: changed at 1.00, still at 1.02 and
    // 1.04, moved at 1.06 gives 0.06.
    t.deltaTime = static_cast<float>(clock_ - changedAt_[i]);
    if (t.phase != TouchPhase::Stationary) changedAt_[i] = clock_;
    // A cancelled touch is not remembered as a tap.
    if (t.phase == TouchPhase::Ended) {
      lastTapTime_ = clock_;
      lastTapPosition_ = t.position;
      lastTapCount_ = t.tapCount;
    }
  }
  touchSupported = backend_->touchSupported();
  UpdatePointer();
}

// Returns true when the event is used up, false when it must wait for the next frame.
bool Input::Apply(const ContactEvent& e) {
  const uint32_t bit = Bit(e.finger);
  if ((heldBack_ & bit) != 0) return false;
  const int index = IndexOf(e.finger);
  Touch* t = index >= 0 ? &touches_[static_cast<size_t>(index)] : nullptr;
  switch (e.kind) {
    case ContactEvent::Kind::Down:
      // A second down of a held finger only moves it.
      if (t != nullptr) {
        t->position = e.position;
      } else {
        Begin(e.finger, e.position);
      }
      return true;
    case ContactEvent::Kind::Move:
      if (t != nullptr) t->position = e.position;
      return true;
    case ContactEvent::Kind::Up:
    case ContactEvent::Kind::Cancel:
      if (t == nullptr) return true;
      // A finger that went down this frame lifts on the next one, so Began is never lost;
      // its later events wait with it.
      if ((changedFingers_ & bit) != 0) {
        heldBack_ |= bit;
        return false;
      }
      t->phase = e.kind == ContactEvent::Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      t->position = e.position;
      changedFingers_ |= bit;
      // Makes a new down of this finger wait until the ended touch has been dropped. Applied now,
      // it would find that touch in IndexOf and merely move it.
      heldBack_ |= bit;
      return true;
  }
  return true;
}

void Input::Begin(int fingerId, Vector2 position) {
  // Fingers are 0 .. kMaxTouches - 1 with one touch each at most, so there is room.
  const auto i = static_cast<size_t>(touchCount++);
  const float slop =
      kMultiTapScreenShare * static_cast<float>(std::min(Screen::width, Screen::height));
  // On a 1080 by 1920 screen the slop is 0.05 * 1080 = 54 pixels, so a touch 40 pixels away and
  // 0.3 seconds later raises the count, while one 60 pixels away starts again at 1.
  const bool again = lastTapTime_ >= 0.0 && clock_ - lastTapTime_ <= kMultiTapSeconds &&
                     glm::length(position - lastTapPosition_) <= slop;
  touches_[i] = Touch{
      fingerId, TouchPhase::Began, position, Vector2(0.0f), 0.0f, again ? lastTapCount_ + 1 : 1};
  framePosition_[i] = position;
  changedAt_[i] = clock_;
  changedFingers_ |= Bit(fingerId);
}

// The first touch to begin while no finger is the pointer becomes it and keeps the role until it
// finishes. Fingers already down do not take over; a new touch has to begin.
void Input::UpdatePointer() {
  const Touch* pointer = nullptr;
  if (pointerFinger_ < 0) {
    for (int i = 0; i < touchCount && pointer == nullptr; ++i) {
      const Touch& t = touches_[static_cast<size_t>(i)];
      if (t.phase == TouchPhase::Began) pointer = &t;
    }
    // mousePosition keeps its last value while there is no pointer.
    if (pointer == nullptr) return;
    pointerFinger_ = pointer->fingerId;
    pointerDown_ = true;
  } else {
    const int index = IndexOf(pointerFinger_);
    if (index < 0) {
      pointerFinger_ = -1;
      return;
    }
    pointer = &touches_[static_cast<size_t>(index)];
    // A cancelled touch releases the button just as a lifted one does.
    pointerUp_ = !Alive(pointer->phase);
  }
  mousePosition = Vector3(pointer->position, 0.0f);
  pointer_ = *pointer;
  hasPointer_ = true;
}
