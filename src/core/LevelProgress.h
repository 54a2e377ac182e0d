#pragma once
// The "done/total" label of the level (three of seven things caught reads 3/7).

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Text;

class LevelProgress : public Behaviour {
 public:
  static inline Ref<Text> text_progress;

  void Awake() override;
  static void Refresh();
};
