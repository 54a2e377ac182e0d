// Pointer ray casts over the canvases and the press, release and click rules.

#include <tuple>

#include "UIFixture.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/Resources.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"

namespace {

class EventSystemTest : public UIFixture {
 protected:
  Button* MakeButton(GameObject* parent, const std::string& name, Vector2 position, int& clicks) {
    auto* b = MakeControl<Button>(parent, name, position, {200, 100});
    b->onClick.AddListener([&clicks] { ++clicks; });
    return b;
  }
  std::string AllAt(Vector2 at) {
    std::string out;
    for (GameObject* obj : events->RaycastAll(at))
      out += (out.empty() ? "" : " ") + obj->name;
    return out;
  }
  const Vector2 centre{540, 960};
};

TEST_F(EventSystemTest, TopmostFirstByCanvasOrderThenHierarchy) {
  // The later-made canvas sorts below the earlier one.
  GameObject* popup = MakeCanvas("Popup", 10);
  GameObject* screen = MakeCanvas("Screen", 0);
  GameObject* back = MakeBox(screen, "Back", {0, 0}, {1000, 1000});
  MakeBox(back, "Child", {0, 0}, {400, 400});
  MakeBox(screen, "Front", {0, 0}, {200, 200});
  MakeBox(popup, "Dialog", {300, 0}, {200, 200});
  EXPECT_EQ(AllAt(centre), "Front Child Back");
  EXPECT_EQ(AllAt({840, 960}), "Dialog Back");
  EXPECT_EQ(AllAt({540, 1700}), "");

  popup->GetComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(AllAt({840, 960}), "Back Dialog");
  popup->GetComponent<Canvas>()->enabled = false;
  EXPECT_EQ(AllAt({840, 960}), "Back");
}

TEST_F(EventSystemTest, RaysSkipWhatCannotCatchThemAndStopAtClips) {
  GameObject* screen = MakeCanvas();
  MakeBox(screen, "Floor", {0, 0}, {1080, 1920});
  MakeBox(screen, "Ghost", {0, 0}, {100, 100})->GetComponent<Image>()->raycastTarget = false;
  MakeBox(screen, "Off", {0, 0}, {100, 100})->GetComponent<Image>()->enabled = false;
  MakeBox(screen, "Gone", {0, 0}, {100, 100})->SetActive(false);
  GameObject* passive = MakeBox(screen, "Passive", {0, 0}, {100, 100});
  passive->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  MakeBox(passive, "UnderPassive", {0, 0}, {50, 50});
  EXPECT_EQ(AllAt(centre), "Floor");
  // A group that ignores the ones above it takes rays again under a passive branch.
  GameObject* reopened = MakeBox(passive, "Reopened", {0, 0}, {20, 20});
  auto* fresh = reopened->AddComponent<CanvasGroup>();
  fresh->ignoreParentGroups = true;
  EXPECT_EQ(AllAt(centre), "Reopened Floor");
  fresh->enabled = false;
  EXPECT_EQ(AllAt(centre), "Floor");
  reopened->SetActive(false);

  // Clipped children are hit only inside their clip.
  GameObject* view = MakeBox(screen, "View", {0, 400}, {200, 200});
  view->AddComponent<RectMask2D>();
  MakeBox(view, "Wide", {0, 0}, {1000, 50});
  GameObject* round = MakeBox(screen, "Round", {0, -400}, {200, 200});
  round->AddComponent<Mask>();
  MakeBox(round, "Tall", {0, 0}, {50, 1000});
  EXPECT_EQ(AllAt({540, 1360}), "Wide View Floor");
  EXPECT_EQ(AllAt({900, 1360}), "Floor");
  EXPECT_EQ(AllAt({540, 560}), "Tall Round Floor");
  EXPECT_EQ(AllAt({540, 900}), "Floor");
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameButton) {
  GameObject* screen = MakeCanvas();
  int a = 0, b = 0;
  MakeButton(screen, "A", {0, 0}, a);
  MakeButton(screen, "B", {0, 300}, b);
  Tap(centre);
  EXPECT_EQ(a, 1);

  events->OnPointerDown(centre);
  events->OnPointerMove({540, 1260});
  events->OnPointerUp({540, 1260});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);

  // Sliding off and back (not far enough to count as a drag for a button) still clicks.
  events->OnPointerDown(centre);
  events->OnPointerMove({700, 960});
  events->OnPointerMove(centre);
  events->OnPointerUp(centre);
  EXPECT_EQ(a, 2);
  EXPECT_FALSE(events->pointerPressed());
}

TEST_F(EventSystemTest, DisabledEventSystemOrNonInteractableButtonsIgnoreClicks) {
  GameObject* screen = MakeCanvas();
  int under = 0, clicks = 0;
  MakeButton(screen, "Under", {0, 0}, under);
  Button* button = MakeButton(screen, "Play", {0, 0}, clicks);

  events->enabled = false;
  Tap(centre);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(events->IsPointerOverGameObject(centre));
  EventSystem::current->enabled = true;
  EXPECT_TRUE(events->IsPointerOverGameObject(centre));
  Tap(centre);
  EXPECT_EQ(clicks, 1);

  // A button that cannot be used still takes the press: nothing below is clicked.
  button->interactable = false;
  Tap(centre);
  auto* group = screen->AddComponent<CanvasGroup>();
  button->interactable = true;
  group->interactable = false;
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(under, 0);
  // A disabled button takes no clicks, and its image still covers the one under it.
  group->interactable = true;
  button->enabled = false;
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(under, 0);

  // Switching input off in the middle of a press releases it without a click.
  button->enabled = true;
  events->OnPointerDown(centre);
  events->enabled = false;
  events->enabled = true;
  events->OnPointerUp(centre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ColourTransitionTintsTheTargetGraphic) {
  GameObject* screen = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton(screen, "Play", {0, 0}, clicks);
  button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  button->colors.disabledColor = {1, 1, 1, 0.25f};
  button->colors.fadeDuration = 0.1f;
  Graphic* image = button->targetGraphic.get();
  ASSERT_EQ(image, button->GetComponent<Image>());
  EXPECT_EQ(image->tint(), button->colors.normalColor);

  events->OnPointerDown(centre);
  Step(3, 0.05f / 3);  // half of the fade
  EXPECT_NEAR(image->tint().r, 0.75f, 0.02f);
  Step(6, 0.05f / 3);
  EXPECT_FLOAT_EQ(image->tint().r, 0.5f);
  events->OnPointerUp(centre);
  Step(10);
  EXPECT_EQ(image->tint(), button->colors.normalColor);
  // The authored colour is never touched.
  EXPECT_EQ(image->color, (Color{1, 1, 1, 1}));

  button->interactable = false;
  Step(10);
  EXPECT_FLOAT_EQ(image->tint().a, 0.25f);
}

// Screens as the game stacks them: each a canvas with a canvas group, the game's own screen
// animations, and a full-screen backdrop; later screens lie on top.
class StackedScreens : public EventSystemTest {
 protected:
  enum class State { Hidden, Hiding, Showing, Shown };

  GameObject* MakeScreen(const std::string& name, const char* button, int& clicks) {
    GameObject* screen = MakeCanvas(name);
    screen->AddComponent<CanvasGroup>();
    auto* animator = screen->AddComponent<Animator>();
    animator->controller.asset = Resources::Load<AnimatorController>("UI/screen");
    MakeBox(screen, name + "Backdrop", {0, 0}, {1080, 1920});
    if (button != nullptr) MakeButton(screen, button, {0, 0}, clicks);
    return screen;
  }
  static void Set(GameObject* screen, State state) {
    auto* animator = screen->GetComponent<Animator>();
    const bool show = state == State::Showing || state == State::Shown;
    const bool done = state == State::Hidden || state == State::Shown;
    animator->Play(show ? "show" : "hide", -1, done ? 1.0f : 0.0f);
  }
};

TEST_F(StackedScreens, TheTopmostShownScreenTakesTheTap) {
  using S = State;
  struct Case {
    const char* name;
    S menu, settings, overlay;
    bool inputOn;
    const char* clicked;  // "" when no button takes it
    bool overInterface;   // the game's own touch handling must leave the tap alone
  } cases[] = {
      {"menu alone", S::Shown, S::Hidden, S::Hidden, true, "Play", true},
      {"settings over the menu", S::Shown, S::Shown, S::Hidden, true, "Close", true},
      {"settings just showing", S::Shown, S::Showing, S::Hidden, true, "Close", true},
      {"settings just hiding lets the menu through", S::Shown, S::Hiding, S::Hidden, true, "Play",
       true},
      {"a blocking overlay", S::Shown, S::Shown, S::Shown, true, "", true},
      {"an overlay fading in blocks at once", S::Shown, S::Hidden, S::Showing, true, "", true},
      {"nothing shown", S::Hidden, S::Hidden, S::Hidden, true, "", false},
      {"input stopped", S::Shown, S::Shown, S::Hidden, false, "", false},
  };
  int play = 0, close = 0, none = 0;
  GameObject* menu = MakeScreen("Menu", "Play", play);
  GameObject* settings = MakeScreen("Settings", "Close", close);
  GameObject* overlay = MakeScreen("Overlay", nullptr, none);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(menu, c.menu);
    Set(settings, c.settings);
    Set(overlay, c.overlay);
    Step();
    events->enabled = c.inputOn;
    play = close = 0;
    Tap(centre);
    const std::string clicked = play == 1 ? "Play" : close == 1 ? "Close" : "";
    EXPECT_EQ(clicked, c.clicked);
    EXPECT_EQ(play + close, clicked.empty() ? 0 : 1);
    EXPECT_EQ(events->IsPointerOverGameObject(centre), c.overInterface);
    events->enabled = true;
  }

  // The sliding variants: in place once shown, letting taps through as soon as they leave.
  for (const auto& [clip, time, clicked] :
       {std::tuple{"show_l", 1.0f, "Close"}, std::tuple{"show_r", 1.0f, "Close"},
        std::tuple{"hide_l", 0.0f, "Play"}, std::tuple{"hide_r", 0.0f, "Play"}}) {
    SCOPED_TRACE(clip);
    Set(menu, S::Shown);
    settings->GetComponent<Animator>()->Play(clip, -1, time);
    Step();
    play = close = 0;
    Tap(centre);
    EXPECT_EQ(play == 1 ? "Play" : close == 1 ? "Close" : "", std::string(clicked));
  }

  // A group that holds a shown screen's controls off still keeps taps from the screen below.
  Set(menu, S::Shown);
  Set(settings, S::Shown);
  Step();
  settings->GetComponent<CanvasGroup>()->interactable = false;
  play = close = 0;
  Tap(centre);
  EXPECT_EQ(play + close, 0);
}

TEST_F(EventSystemTest, WorldSpaceLabelsTakeTapsBelowTheScreens) {
  GameObject* eye = GameObject::Create("Camera");
  eye->AddComponent<Camera>();
  eye->transform()->SetPosition({0, 0, -10});
  GameObject* sign = GameObject::Create("Sign");
  sign->AddComponent<RectTransform>()->sizeDelta = {400, 200};
  auto* canvas = sign->AddComponent<Canvas>();
  canvas->renderMode = Canvas::RenderMode::WorldSpace;
  sign->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
  int clicks = 0;
  MakeButton(sign, "Open", {100, 0}, clicks);  // 2 x 1 units, its centre 1 unit right

  const Camera& camera = *Camera::main();
  const Vector3 at = camera.WorldToScreenPoint({1, 0, 0});
  const Vector2 onButton{at.x, at.y};
  EXPECT_EQ(AllAt(onButton), "Open");
  Tap(onButton);
  EXPECT_EQ(clicks, 1);
  const Vector3 left = camera.WorldToScreenPoint({-0.5f, 0, 0});
  EXPECT_EQ(AllAt({left.x, left.y}), "");

  // Turned edge-on, only a billboard still meets the ray square on.
  sign->transform()->SetLocalEulerAngles({0, 89, 0});
  EXPECT_EQ(AllAt(onButton), "");
  canvas->faceCamera = true;
  EXPECT_EQ(AllAt(onButton), "Open");
  // Behind the camera nothing is hit; under a screen-space canvas the screen wins.
  sign->transform()->SetPosition({0, 0, -20});
  EXPECT_EQ(AllAt(onButton), "");
  sign->transform()->SetPosition({0, 0, 0});
  MakeBox(MakeCanvas("Screen"), "Curtain", {0, 0}, {1080, 1920});
  EXPECT_EQ(AllAt(onButton), "Curtain Open");
  Tap(onButton);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
