#pragma once
// Pointer input for tests and the bot, through EventSystem::current exactly as the input
// module sends it: a click presses and releases at the centre of an object's rectangle, so
// whatever lies on top there (a blocker, a popup) takes it instead, as it would for a player.

#include <string>
#include <string_view>

#include "platform/base/Math.h"

class GameObject;
class Text;

class UITestTools {
 public:
  // The centre of `obj`'s rectangle in screen pixels; false when it is not on a screen-space
  // canvas.
  static bool ScreenCenter(const GameObject& obj, Vector2& out);
  // Presses and releases at the centre of `obj`. False (with a warning) when there is no
  // EventSystem or the object is not on a screen-space canvas.
  static bool Click(const GameObject* obj);
  // The object at `path` in the active scene ("Canvas/Menu/Play").
  static bool Click(std::string_view path);
  // Whether `text` fits its rectangle, laid out with the game's fonts at its font size (with
  // best fit, at some size it allows): every line shown, none too wide, no word split, and on
  // a screen-space canvas no smaller than Text::kMinReadableSize. When not, `why` (if given)
  // names the label, its string and the room it wanted.
  static bool TextFits(const Text& text, std::string* why = nullptr);
  // Presses at the centre of `obj`, moves by `screenDelta` in `steps` equal moves (a frame of
  // `frameTime` seconds after each) and releases.
  static bool Drag(const GameObject* obj, Vector2 screenDelta, int steps = 5,
                   float frameTime = 1.0f / 60.0f);
};
