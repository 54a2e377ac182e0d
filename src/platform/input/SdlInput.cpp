/*
 * Translates the window's finger events into contact events with small ids and queues them until
 * Poll. The fingers_ array is the shared state: a slot's index is the small id, and it stays taken
 * from FingerDown until FingerUp or CancelAll. Motion and lifts of a finger without a held slot
 * are ignored.
 */
#include "platform/input/SdlInput.h"

#include "platform/base/Debug.h"

// On a 1080 by 1920 drawable, (0.5, 0.25) becomes (540, 1440).
Vector2 SdlInput::ToScreen(float x, float y, int width, int height) {
  return {x * static_cast<float>(width), (1.0f - y) * static_cast<float>(height)};
}

void SdlInput::SetDrawableSize(int width, int height) {
  width_ = width;
  height_ = height;
}

int SdlInput::Find(int64_t touchId, int64_t fingerId) const {
  for (size_t i = 0; i < fingers_.size(); ++i) {
    const Finger& f = fingers_[i];
    // Released slots keep their old device ids, so held has to be tested as well.
    if (f.held && f.touchId == touchId && f.fingerId == fingerId) return static_cast<int>(i);
  }
  return -1;
}

void SdlInput::FingerDown(int64_t touchId, int64_t fingerId, float x, float y) {
  const Vector2 position = ToScreen(x, y, width_, height_);
  int id = Find(touchId, fingerId);
  // Skipped when the finger already has a slot: a repeated down reuses its id instead of taking a
  // second one.
  for (size_t i = 0; id < 0 && i < fingers_.size(); ++i) {
    if (!fingers_[i].held) id = static_cast<int>(i);
  }
  if (id < 0) {
    Debug::LogWarning("Input: more than ", Input::kMaxTouches, " fingers down; one ignored");
    return;
  }
  fingers_[static_cast<size_t>(id)] = Finger{true, touchId, fingerId, position};
  queue_.Push({ContactEvent::Kind::Down, id, position});
}

void SdlInput::FingerMotion(int64_t touchId, int64_t fingerId, float x, float y) {
  const int id = Find(touchId, fingerId);
  if (id < 0) return;
  const Vector2 position = ToScreen(x, y, width_, height_);
  fingers_[static_cast<size_t>(id)].position = position;
  queue_.Push({ContactEvent::Kind::Move, id, position});
}

void SdlInput::FingerUp(int64_t touchId, int64_t fingerId, float x, float y) {
  const int id = Find(touchId, fingerId);
  if (id < 0) return;
  fingers_[static_cast<size_t>(id)].held = false;
  queue_.Push({ContactEvent::Kind::Up, id, ToScreen(x, y, width_, height_)});
}

void SdlInput::CancelAll() {
  for (size_t i = 0; i < fingers_.size(); ++i) {
    Finger& f = fingers_[i];
    if (!f.held) continue;
    // Once the slot is free, later motion or lift events of this finger find no match and are
    // dropped.
    f.held = false;
    queue_.Push({ContactEvent::Kind::Cancel, static_cast<int>(i), f.position});
  }
}

void SdlInput::Poll(float, ContactQueue& out) {
  queue_.MoveTo(out);
}
