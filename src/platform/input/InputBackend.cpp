/*
 * Holds contact events in a fixed array and passes them to another queue by pushing each one
 * again, so merging and limits apply there too.
 */
#include "platform/input/InputBackend.h"

#include "platform/base/Debug.h"
#include "platform/input/Input.h"

bool ContactQueue::Push(const ContactEvent& e) {
  if (e.finger < 0 || e.finger >= Input::kMaxTouches) {
    Debug::LogWarning("Input: finger ", e.finger, " out of range 0..", Input::kMaxTouches - 1,
                      "; event dropped");
    return false;
  }
  if (e.kind == ContactEvent::Kind::Move) {
    // Runs before the capacity check, so a full queue still takes a move that merges. Down, Move,
    // Move of one finger fills two entries.
    for (int i = size_ - 1; i >= 0; --i) {
      if (events_[i].finger != e.finger) continue;
      if (events_[i].kind != ContactEvent::Kind::Move) break;
      events_[i].position = e.position;
      return true;
    }
  }
  if (size_ == kCapacity) {
    Debug::LogWarning("Input: more than ", kCapacity, " touch events in one frame; event dropped");
    return false;
  }
  events_[size_++] = e;
  return true;
}

void ContactQueue::MoveTo(ContactQueue& to) {
  for (int i = 0; i < size_; ++i)
    to.Push(events_[i]);
  size_ = 0;
}
