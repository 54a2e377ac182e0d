#pragma once
// The day counter. For now it counts the update requests; network time and the counting of
// days come with the daily-time issue.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class DaysManager : public Behaviour {
 public:
  static inline Ref<DaysManager> Instance;
  int updates = 0;

  void Awake() override;
  void TryUpdateDays();
};
