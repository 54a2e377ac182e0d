#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdlib>

#include "platform/app/Application.h"
#include "platform/app/Backend.h"
#include "platform/app/FramePacer.h"
#include "platform/audio/AudioDevice.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Graphics.h"
#include "platform/ui/CanvasRenderer.h"

namespace {

void RequestGles3() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

void LogContext(const char* target) {
  Debug::Log(target, ": ", reinterpret_cast<const char*>(glGetString(GL_VERSION)), ", ",
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

// The offscreen target's surface and GL context live for the whole process, once made: when
// the context goes, the GL driver is unloaded with allocations it never freed, and the leak
// check pins those on us. A run that wants another size gets a new surface.
SDL_Window* OffscreenSurface(int width, int height) {
  static SDL_Window* window = nullptr;
  static SDL_GLContext context = nullptr;
  if (context == nullptr) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      Debug::LogWarning("Offscreen: cannot start video: ", SDL_GetError());
      return nullptr;
    }
    RequestGles3();
  }
  int w = 0, h = 0;
  if (window != nullptr) SDL_GetWindowSize(window, &w, &h);
  if (window != nullptr && w == width && h == height) return window;

  SDL_Window* fresh = SDL_CreateWindow("Pushtopia", 0, 0, width, height, SDL_WINDOW_OPENGL);
  if (fresh == nullptr) {
    Debug::LogWarning("Offscreen: cannot make a ", width, "x", height,
                      " surface: ", SDL_GetError());
    return nullptr;
  }
  if (context == nullptr) {
    context = SDL_GL_CreateContext(fresh);
    if (context == nullptr) {
      Debug::LogWarning("Offscreen: no OpenGL ES 3.0 context: ", SDL_GetError());
      SDL_DestroyWindow(fresh);
      return nullptr;
    }
    SDL_GL_SetSwapInterval(0);
    LogContext("Offscreen");
  }
  if (SDL_GL_MakeCurrent(fresh, context) != 0) {
    Debug::LogWarning("Offscreen: cannot draw to the surface: ", SDL_GetError());
    SDL_DestroyWindow(fresh);
    return nullptr;
  }
  if (window != nullptr) SDL_DestroyWindow(window);
  window = fresh;
  return window;
}

// An SDL window with an OpenGL ES 3.0 context. On screen the mouse acts as one finger and the
// clock is real; offscreen (SDL's offscreen driver: no display needed) there is no input and
// every frame lasts the fixed frame time, as headless.
class GlBackend final : public Backend {
 public:
  explicit GlBackend(float offscreenFrameTime) : frameTime_(offscreenFrameTime) {}

  ~GlBackend() override {
    CanvasRenderer::Shutdown();
    Graphics::Shutdown();
    // The offscreen surface stays for the process (see OffscreenSurface).
    if (offscreen()) return;
    AudioDevice::Close();
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  bool Open(int width, int height) {
    if (offscreen()) {
      window_ = OffscreenSurface(width, height);
      if (window_ == nullptr) return false;
    } else if (!OpenWindow(width, height)) {
      return false;
    }
    // SDL keeps the screen lit from the start (and the offscreen surface keeps an earlier run's
    // request): the system's setting holds until the game asks otherwise.
    SetScreenNeverSleeps(false);
    if (!Graphics::Initialize()) return false;
    // The interface draws after the cameras; without it the game still runs, undrawn UI aside.
    CanvasRenderer::Initialize();
    if (!offscreen()) Input::SetBackend(std::make_unique<SdlInput>(HasTouchScreen()));
    // No sound card is no error: the game plays silent.
    if (!offscreen()) AudioDevice::Open();
    start_ = last_ = SDL_GetPerformanceCounter();
    return true;
  }

  bool OpenWindow(int width, int height) {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      Debug::LogWarning("Window: cannot start video: ", SDL_GetError());
      return false;
    }
    RequestGles3();
    window_ =
        SDL_CreateWindow("Pushtopia", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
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
    ReadDisplaySync();
    LogContext("Window");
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
          if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) ReadDisplaySync();
          break;
        default:
          break;
      }
    }
    return running;
  }

  double Now() const override {
    if (offscreen()) return simulatedNow_;
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) /
           static_cast<double>(SDL_GetPerformanceFrequency());
  }

  float FrameDelta() override {
    if (offscreen()) {
      simulatedNow_ += frameTime_;
      return frameTime_;
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    const float delta = static_cast<float>(static_cast<double>(now - last_) /
                                           static_cast<double>(SDL_GetPerformanceFrequency()));
    last_ = now;
    return delta;
  }

  void DrawableSize(int& width, int& height) const override {
    SDL_GL_GetDrawableSize(window_, &width, &height);
  }

  // The frame was drawn by the renderer during the player loop. On screen the next frame waits
  // for its turn at the target frame rate; offscreen frames keep their fixed time.
  void Present() override {
    SDL_GL_SwapWindow(window_);
    if (offscreen()) return;
#ifndef __EMSCRIPTEN__
    // A page's frames come at the browser's animation frames; a wait there would block its tab.
    const double wait = pacer_.WaitAfter(Now());
    if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
#endif
  }

  void SetTargetFrameRate(int fps) override {
    pacer_.SetTargetFrameRate(fps);
  }

  void SetScreenNeverSleeps(bool neverSleep) override {
    if (neverSleep) {
      SDL_DisableScreenSaver();
    } else {
      SDL_EnableScreenSaver();
    }
  }

  bool headless() const override {
    return offscreen();
  }
  GraphicsDeviceType graphicsDeviceType() const override {
    return GraphicsDeviceType::OpenGLES3;
  }

 private:
  bool offscreen() const {
    return frameTime_ > 0.0f;
  }

  // The pacer leaves to the display's sync what the sync already holds.
  void ReadDisplaySync() {
    const int interval = SDL_GL_GetSwapInterval();
    SDL_DisplayMode mode;
    const bool known = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
                       mode.refresh_rate > 0;
    pacer_.SetDisplaySync(interval != 0 && known ? std::abs(interval) / double(mode.refresh_rate)
                                                 : 0.0);
  }

  // A real touch screen; the mouse's own touch device (from the hint) does not count.
  static bool HasTouchScreen() {
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i) {
      if (SDL_GetTouchDevice(i) != SDL_MOUSE_TOUCHID) return true;
    }
    return false;
  }

  // Positive: offscreen, with this fixed frame time.
  float frameTime_;
  double simulatedNow_ = 0.0;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  FramePacer pacer_;
  uint64_t start_ = 0;
  uint64_t last_ = 0;
};

}  // namespace

std::unique_ptr<Backend> CreateWindowBackend(int width, int height) {
  auto backend = std::make_unique<GlBackend>(0.0f);
  if (!backend->Open(width, height)) return nullptr;
  return backend;
}

std::unique_ptr<Backend> CreateOffscreenBackend(int width, int height, float frameTime) {
  auto backend = std::make_unique<GlBackend>(frameTime > 0.0f ? frameTime : 1.0f / 60.0f);
  if (!backend->Open(width, height)) return nullptr;
  return backend;
}
