#pragma once
// The coins a level has paid back, shown where they land: each coin caught in a slot twinkles
// there and the count over the tray ticks up with a little bounce. Hidden until the first coin
// of a level comes back.

#include "platform/base/Math.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;
class Text;

class TrayCount : public Behaviour {
 public:
  static inline Ref<TrayCount> Instance;

  // The label's size at the top of a bounce, relative to its rest size.
  float bounce = 1.35f;

  Ref<Text> text_count;
  int count = 0;

  void Awake() override;
  void Update() override;

  // A new level: nothing paid back yet.
  void ResetCount();
  // One coin came back at `position`.
  void AddCoin(const Vector3& position);

  static void Reflect(TypeInfo<TrayCount>& t);

 private:
  Vector3 restScale_{1, 1, 1};
  float pop_ = 1.0f;
};
