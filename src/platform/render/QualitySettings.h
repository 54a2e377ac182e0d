#pragma once
// Graphics quality levels. 0 (High): sun shadows and planar reflections. 1 (Low): both off,
// so a frame costs fewer passes and draws.

class QualitySettings {
 public:
  static int GetQualityLevel() { return level_; }
  // Levels outside 0..1 are clamped with a warning. The expensive changes (shadow maps and
  // reflection textures made or freed) happen on the next frame either way.
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  static int levelCount() { return 2; }

  static bool shadowsEnabled() { return level_ == 0; }
  static bool planarReflectionsEnabled() { return level_ == 0; }

  // How far from the camera sun shadows reach, in world units.
  static inline float shadowDistance = 150.0f;
  // Shadow map size for lights without a custom resolution.
  static inline int shadowResolution = 2048;

 private:
  static inline int level_ = 0;
};
