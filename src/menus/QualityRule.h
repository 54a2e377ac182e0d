#pragma once
// The graphics-quality rule of the settings. Qualities: 0 High, 1 Normal, 2 Low; larger is
// cheaper. A capable device (OpenGL ES 3 or Metal) may use all three; any other stays at Low.

inline constexpr int kQualityLow = 2;
// The frame-rate check lowers the quality while the game runs below this.
inline constexpr float kFpsLimit = 50.0f;

// Where a new installation starts.
int StartQuality(bool capable);
// The quality button: High, Normal, Low and round again; Low on a device that is not capable.
int NextQuality(int quality, bool capable);
// The platform's quality level: 1 for Low and on any device that is not capable, else 0.
int QualityLevelFor(int quality, bool capable);

// One step of the frame-rate check. Below the limit the quality goes one step cheaper and is
// measured again; the check ends once the rate is reached, or below it at Low.
struct FpsCheckStep {
  int quality;
  bool checkAgain;
};
FpsCheckStep StepFpsCheck(int quality, float framerate);
