#pragma once
// The close button of a screen no code opens (the coin and reward screens): hides its own
// screen through the screen switcher, which finds it by its place among the screens.

#include "platform/scene/Behaviour.h"

template <typename T>
class TypeInfo;

class ScreenClose : public Behaviour {
 public:
  void Close();

  static void Reflect(TypeInfo<ScreenClose>& t);
};
