#include "platform/app/Backend.h"

namespace {

// Every frame lasts exactly `frameTime`, so a run is the same every time.
class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(float frameTime) : frameTime_(frameTime) {}
  bool PollEvents() override { return true; }
  double Now() const override { return now_; }
  float FrameDelta() override {
    now_ += frameTime_;
    return frameTime_;
  }
  void Present() override {}
  // A phone's portrait screen at the interface's reference size.
  void DrawableSize(int& width, int& height) const override {
    width = 1080;
    height = 1920;
  }
  bool headless() const override { return true; }
  GraphicsDeviceType graphicsDeviceType() const override { return GraphicsDeviceType::Null; }
  // No screen and no wall clock: nothing to pace or keep lit.
  void SetTargetFrameRate(int) override {}
  void SetScreenNeverSleeps(bool) override {}

 private:
  float frameTime_;
  double now_ = 0.0;
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(float frameTime) {
  return std::make_unique<HeadlessBackend>(frameTime);
}
