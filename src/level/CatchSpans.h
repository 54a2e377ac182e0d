#pragma once
// The x ranges of one catch-zone arrangement, read from its trigger boxes: where a piece that
// goes over the front edge is caught and where it is lost. The stage's art and the level checks
// both read them here, so what the player sees is what the triggers decide.

#include <vector>

class GameObject;

struct CatchSpan {
  float xMin = 0;
  float xMax = 0;
  // Front-to-back and height of the trigger box, for art laid over it.
  float zMin = 0;
  float zMax = 0;
  float yMax = 0;
  bool isCatch = false;

  float width() const { return xMax - xMin; }
  float centre() const { return 0.5f * (xMin + xMax); }
};

// Every CatchTrigger with a BoxCollider under `arrangement` (inactive ones included), in world
// space, sorted by xMin.
std::vector<CatchSpan> CatchSpansOf(const GameObject& arrangement);

// How much of the x range [xMin, xMax] lies over catch spans.
float CatchOverlap(const std::vector<CatchSpan>& spans, float xMin, float xMax);
