#pragma once
// A trigger piece that can be put back to how the level left it.

class IReset {
 public:
  virtual ~IReset() = default;
  virtual void Reset() = 0;
};
