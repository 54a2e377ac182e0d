#pragma once
// The info marker of a level resource: which catch-zone arrangement of the stage it uses.

#include "platform/scene/Behaviour.h"

template <typename T>
class TypeInfo;

class LevelInfo : public Behaviour {
 public:
  int CatchID = 0;

  static void Reflect(TypeInfo<LevelInfo>& t);
};
