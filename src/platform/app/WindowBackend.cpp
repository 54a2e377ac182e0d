#include <GLES3/gl3.h>
#include <SDL.h>

#include "platform/app/Application.h"
#include "platform/app/Backend.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"

namespace {

constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;

// The desktop window: SDL2 with an OpenGL ES 3.0 context, mouse acting as one finger.
class WindowBackend final : public Backend {
 public:
  ~WindowBackend() override {
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  bool Open() {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      Debug::LogWarning("Window: cannot start video: ", SDL_GetError());
      return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window_ = SDL_CreateWindow("Pushtopia", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kDefaultWidth, kDefaultHeight,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
      Debug::LogWarning("Window: cannot open: ", SDL_GetError());
      return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
      Debug::LogWarning("Window: no OpenGL ES 3.0 context: ", SDL_GetError());
      return false;
    }
    SDL_GL_SetSwapInterval(1);
    Debug::Log("Window: ", reinterpret_cast<const char*>(glGetString(GL_VERSION)), ", ",
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    Input::SetBackend(std::make_unique<SdlInput>(HasTouchScreen()));
    start_ = last_ = SDL_GetPerformanceCounter();
    return true;
  }

  bool PollEvents() override {
    // Touches go to the window's input unless another backend (a replayed script) is in.
    SdlInput* input = Input::GetBackend<SdlInput>();
    if (input != nullptr) {
      int w = 0, h = 0;
      DrawableSize(w, h);
      input->SetDrawableSize(w, h);
    }
    SDL_Event e;
    bool running = true;
    while (SDL_PollEvent(&e) != 0) {
      switch (e.type) {
        case SDL_QUIT:
          running = false;
          break;
        // The mouse arrives here too (SDL_HINT_MOUSE_TOUCH_EVENTS); mouse events are not read.
        case SDL_FINGERDOWN:
          if (input != nullptr)
            input->FingerDown(e.tfinger.touchId, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
          break;
        case SDL_FINGERMOTION:
          if (input != nullptr)
            input->FingerMotion(e.tfinger.touchId, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
          break;
        case SDL_FINGERUP:
          if (input != nullptr)
            input->FingerUp(e.tfinger.touchId, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
          break;
        case SDL_APP_WILLENTERBACKGROUND:
          if (input != nullptr) input->CancelAll();
          Application::NotifyPause(true);
          break;
        case SDL_APP_DIDENTERFOREGROUND:
          Application::NotifyPause(false);
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Application::NotifyFocus(true);
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            if (input != nullptr) input->CancelAll();
            Application::NotifyFocus(false);
          }
          if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Application::NotifyPause(true);
          if (e.window.event == SDL_WINDOWEVENT_RESTORED) Application::NotifyPause(false);
          break;
        default:
          break;
      }
    }
    return running;
  }

  double Now() const override {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) /
           static_cast<double>(SDL_GetPerformanceFrequency());
  }

  float FrameDelta() override {
    const uint64_t now = SDL_GetPerformanceCounter();
    const float delta = static_cast<float>(static_cast<double>(now - last_) /
                                           static_cast<double>(SDL_GetPerformanceFrequency()));
    last_ = now;
    return delta;
  }

  void DrawableSize(int& width, int& height) const override {
    SDL_GL_GetDrawableSize(window_, &width, &height);
  }

  void Present() override {
    int w = 0, h = 0;
    DrawableSize(w, h);
    glViewport(0, 0, w, h);
    glClearColor(0.09f, 0.07f, 0.16f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
  }

  bool headless() const override { return false; }

 private:
  // A real touch screen; the mouse's own touch device (from the hint) does not count.
  static bool HasTouchScreen() {
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i) {
      if (SDL_GetTouchDevice(i) != SDL_MOUSE_TOUCHID) return true;
    }
    return false;
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  uint64_t start_ = 0;
  uint64_t last_ = 0;
};

}  // namespace

std::unique_ptr<Backend> CreateWindowBackend() {
  auto backend = std::make_unique<WindowBackend>();
  if (!backend->Open()) return nullptr;
  return backend;
}
