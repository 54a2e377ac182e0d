#pragma once
// A piece that catch and lose zones count: things, coins and gems. Each piece counts itself
// once, so later zone contacts do nothing.

class ICatch {
 public:
  virtual ~ICatch() = default;
  // Entered a catch zone.
  virtual void OnCatch() = 0;
  // Entered a lose zone.
  virtual void OnNonCatch() = 0;
};
