/*
 * Drives the current EventSystem with made-up pointer input and measures whether labels fit. Click
 * and Drag first go through Prepare, which needs an EventSystem and turns the object into a screen
 * point; from there on only the point is used, so the object may vanish midway. Their true result
 * means the input was sent, not that the object took it. TextFits needs no EventSystem and lays
 * the text out by itself.
 */
#include "platform/ui/UITestTools.h"

#include <algorithm>
#include <string>

#include "platform/assets/SceneManager.h"
#include "platform/base/Debug.h"
#include "platform/reflect/FieldTraits.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace {

bool Prepare(const GameObject* obj, Vector2& at) {
  if (!EventSystem::current) {
    Debug::LogWarning("UITestTools: no EventSystem in the scene");
    return false;
  }
  if (obj == nullptr || !UITestTools::ScreenCenter(*obj, at)) {
    Debug::LogWarning("UITestTools: ", obj != nullptr ? field_detail::PathOf(obj) : "(null)",
                      " is not on a screen-space canvas");
    return false;
  }
  return true;
}

// The game's fonts on a page of their own, laid out on the CPU: no renderer needed.
struct FitCheck {
  // The page is declared first because members are built in this order and both atlases are
  // constructed from it.
  AtlasPage page{1024, 1024};
  SpriteAtlas sprites{page};
  FontAtlas font{page};
  TextLayout layout;
  FitCheck() { font.Load(); }
};

}  // namespace

bool UITestTools::ScreenCenter(const GameObject& obj, Vector2& out) {
  const UIPlacement place = RectTransform::PlacementOf(obj);
  if (place.canvas == nullptr || place.canvas->renderMode != Canvas::RenderMode::ScreenSpaceOverlay)
    return false;
  out = place.canvas->CanvasToScreen(place.ToCanvas(place.rect.center()));
  return true;
}

bool UITestTools::Click(const GameObject* obj) {
  Vector2 at;
  if (!Prepare(obj, at)) return false;
  EventSystem::current->OnPointerDown(at);
  // Handling the press may remove the EventSystem, so it is looked up again before the release.
  if (EventSystem::current) EventSystem::current->OnPointerUp(at);
  return true;
}

bool UITestTools::Click(std::string_view path) {
  GameObject* obj = SceneManager::GetActiveScene()->Find(path);
  if (obj == nullptr) {
    Debug::LogWarning("UITestTools: no object at \"", std::string(path), "\"");
    return false;
  }
  return Click(obj);
}

bool UITestTools::Drag(const GameObject* obj, Vector2 screenDelta, int steps, float frameTime) {
  Vector2 at;
  if (!Prepare(obj, at)) return false;
  // Zero or negative steps become one, so at least one move comes between press and release.
  steps = std::max(1, steps);
  EventSystem::current->OnPointerDown(at);
  for (int i = 1; i <= steps && EventSystem::current; ++i) {
    // Each point is measured from the start, so rounding does not add up: a delta of 100 in 5
    // steps gives 20, 40, 60, 80, 100, ending where the release happens.
    EventSystem::current->OnPointerMove(at + screenDelta * (static_cast<float>(i) / steps));
    PlayerLoop::Frame(frameTime);
  }
  if (EventSystem::current) EventSystem::current->OnPointerUp(at + screenDelta);
  return true;
}

bool UITestTools::TextFits(const Text& text, std::string* why) {
  // Built on the first call and shared by later ones, so the fonts load once.
  static FitCheck check;
  const UIPlacement place = RectTransform::PlacementOf(*text.gameObject());
  check.layout.Build(text, place.rect, check.font, check.sprites);
  // World-space labels are scaled into the scene, so their canvas size says nothing of what
  // the player reads.
  const bool onScreen =
      place.canvas == nullptr || place.canvas->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
  const float smallest = check.layout.smallestSize();
  const bool readable = !onScreen || smallest >= Text::kMinReadableSize;
  if (check.layout.fits() && readable) return true;
  if (why != nullptr) {
    // Sizes are cut to whole numbers for the message only: 19.9 reads as 19, while the checks
    // above use the exact values.
    const auto whole = [](float v) { return std::to_string(static_cast<int>(v)); };
    *why = field_detail::PathOf(text.gameObject()) + ": \"" + text.text + "\" " +
           (check.layout.fits() ? "fits " : "does not fit ") + whole(place.rect.width) + " x " +
           whole(place.rect.height) + " at size " + whole(check.layout.fontSize());
    if (!readable)
      *why += ", characters at size " + whole(smallest) + " below the smallest readable " +
              whole(Text::kMinReadableSize);
  }
  return false;
}
