// Slider, Toggle and Dropdown: values, notification and its absence, pointer input.

#include <vector>

#include "UIFixture.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UITestTools.h"

namespace {

// Drives sliders, toggles and a dropdown through both property writes and pointer events, and
// checks the resulting value, the look and the notifications. Listeners attached while the
// controls are built append to floats, events_ and ints, so a missing or surplus callback shows up
// as a wrong record. DropdownTest builds on the same screen fixture. Stretch makes an object fill
// its parent, adding a RectTransform if it has none, and serves the slider's areas and the
// dropdown's labels.
RectTransform* Stretch(GameObject* obj) {
  auto* rt = obj->GetComponent<RectTransform>();
  if (rt == nullptr) rt = obj->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  return rt;
}

class SelectablesTest : public UIFixture {
 protected:
  GameObject* screen = MakeCanvas();

  // 1000 × 40 across the middle of the screen, x 40 to 1040.
  Slider* MakeSlider() {
    GameObject* obj = MakeBox(screen, "Volume", {0, 0}, {1000, 40});
    GameObject* fillArea = GameObject::Create("FillArea", obj->transform());
    Stretch(fillArea);
    // The slider moves the anchors of the fill and the handle within their parents, so both areas
    // span the full 1000. With zero size of its own the fill is exactly its anchor span.
    GameObject* fill = MakeBox(fillArea, "Fill", {0, 0}, {0, 0});
    GameObject* handleArea = GameObject::Create("HandleArea", obj->transform());
    Stretch(handleArea);
    GameObject* handle = MakeBox(handleArea, "Handle", {0, 0}, {40, 0});
    auto* slider = obj->AddComponent<Slider>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    slider->onValueChanged.AddListener([this](float v) { floats.push_back(v); });
    return slider;
  }

  Toggle* MakeToggle(const std::string& name, Vector2 at, bool on) {
    auto* toggle = MakeControl<Toggle>(screen, name, at, {100, 100});
    toggle->graphic =
        MakeBox(toggle->gameObject(), "Check", {0, 0}, {60, 60})->GetComponent<Image>();
    // Set silently and before the listener is attached, so the starting state leaves nothing in
    // events_.
    toggle->SetIsOnWithoutNotify(on);
    // The name is captured by value because the parameter is a reference that may be gone when the
    // callback runs. Each entry ends in a space, which the expected strings must include.
    toggle->onValueChanged.AddListener(
        [this, name](bool v) { events_ += name + (v ? ":on " : ":off "); });
    return toggle;
  }

  std::vector<float> floats;
  std::string events_;
};

TEST_F(SelectablesTest, SliderClampsRoundsNotifiesAndMovesItsFillAndHandle) {
  Slider* slider = MakeSlider();
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  slider->value = 3.4f;
  slider->value = 3.0f;  // unchanged: no notification
  slider->value = 20.0f;
  // 3.4 rounds to 3 and 20 clamps to 10; listeners get the adjusted value, not the one assigned.
  EXPECT_EQ(floats, (std::vector<float>{3, 10}));
  slider->SetValueWithoutNotify(5);
  EXPECT_EQ(slider->value.get(), 5);
  EXPECT_EQ(floats.size(), 2u);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
  EXPECT_EQ(slider->fillRect->anchorMax, Vector2(0.5f, 1));
  // 5 of 10 is half, so the fill is 500 wide and the handle's centre is at 40 + 500 = 540.
  EXPECT_FLOAT_EQ(slider->fillRect->GetWorldRect().width, 500);
  EXPECT_EQ(slider->handleRect->anchorMin.x, 0.5f);
  EXPECT_FLOAT_EQ(slider->handleRect->GetWorldRect().center().x, 540);

  slider->direction = Slider::Direction::RightToLeft;
  slider->SetNormalizedValue(0.26f);  // 2.6, a whole 3
  EXPECT_EQ(slider->value.get(), 3);
  // From right to left the fill keeps its right edge and starts at 1 - 3 / 10 = 0.7.
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMin.x, 0.7f);
  EXPECT_EQ(floats.back(), 3);
}

TEST_F(SelectablesTest, SliderFollowsPressAndDragAtOnce) {
  Slider* slider = MakeSlider();
  events->OnPointerDown({290, 960});
  events->OnPointerMove({292, 960});  // no drag threshold for a slider
  events->OnPointerMove({790, 960});
  // Beyond the slider both ways: the drag goes on after the pointer has left it, and the value
  // clamps to 1.
  events->OnPointerMove({2000, 990});
  events->OnPointerUp({2000, 990});
  // One entry for the press and one for each move; the release adds none. The first is (290 - 40)
  // / 1000 = 0.25.
  ASSERT_EQ(floats.size(), 4u);
  EXPECT_NEAR(floats[0], 0.25f, 1e-5f);
  EXPECT_NEAR(floats[1], 0.252f, 1e-5f);
  EXPECT_NEAR(floats[2], 0.75f, 1e-5f);
  EXPECT_FLOAT_EQ(floats[3], 1.0f);

  slider->interactable = false;
  Tap({290, 960});
  EXPECT_FLOAT_EQ(slider->value.get(), 1.0f);
}

TEST_F(SelectablesTest, ToggleFlipsOnClickAndShowsItsCheckMark) {
  Toggle* toggle = MakeToggle("sound", {0, 0}, true);
  Graphic* check = toggle->graphic.get();
  Tap({540, 960});
  EXPECT_FALSE(toggle->isOn);
  EXPECT_EQ(check->tint().a, 0);
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(toggle->isOn);
  EXPECT_EQ(check->tint().a, 1);
  // Already on through the silent setter, so this assignment reports nothing.
  toggle->isOn = true;
  EXPECT_EQ(events_, "sound:off ");
  toggle->isOn = false;
  EXPECT_EQ(events_, "sound:off sound:off ");
}

TEST_F(SelectablesTest, ToggleGroupKeepsOneOn) {
  auto* group = screen->AddComponent<ToggleGroup>();
  Toggle* a = MakeToggle("a", {-200, 0}, true);
  Toggle* b = MakeToggle("b", {200, 0}, false);
  a->SetGroup(group);
  b->SetGroup(group);
  // Joining a group that then has exactly one toggle on changes no state and so sends nothing.
  EXPECT_EQ(events_, "");

  Tap({740, 960});  // b
  // The toggle being switched off reports before the one being switched on.
  EXPECT_EQ(events_, "a:off b:on ");
  Tap({740, 960});  // the last one on stays on
  EXPECT_TRUE(b->isOn);
  EXPECT_EQ(events_, "a:off b:on ");
  // The silent setter still enforces the group's rule: b goes off, and neither change is reported.
  a->SetIsOnWithoutNotify(true);
  EXPECT_FALSE(b->isOn);
  EXPECT_EQ(events_, "a:off b:on ");

  group->allowSwitchOff = true;
  // Here a is on from the silent call above, so this tap switches it off and, now that it is
  // allowed, leaves none on.
  Tap({340, 960});  // a
  EXPECT_FALSE(group->AnyTogglesOn());
  EXPECT_EQ(events_, "a:off b:on a:off ");
  // A disabled toggle leaves its group.
  b->enabled = false;
  a->isOn = true;
  // Were b still in the group, this would switch a off, as the silent call on a did to b earlier.
  b->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(a->isOn);
}

class DropdownTest : public SelectablesTest {
 protected:
  // The dropdown at (540, 1460), 600 × 100; its template opens below it with 100-high items.
  DropdownTest() {
    dropdown = MakeControl<Dropdown>(screen, "Language", {0, 500}, {600, 100});
    GameObject* caption = GameObject::Create("Label", dropdown->transform());
    Stretch(caption);
    dropdown->captionText = caption->AddComponent<Text>();

    GameObject* tmpl = MakeBox(dropdown->gameObject(), "Template", {0, 0}, {0, 300});
    auto* rt = tmpl->GetComponent<RectTransform>();
    // Anchored to the dropdown's bottom edge with its pivot at the top, the template hangs down
    // from y 1460 - 50 = 1410, as wide as the dropdown.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->pivot = {0.5f, 1};
    GameObject* item = MakeBox(tmpl, "Item", {0, 0}, {0, 100});
    auto* irt = item->GetComponent<RectTransform>();
    irt->anchorMin = {0, 1};
    irt->anchorMax = {1, 1};
    irt->pivot = {0.5f, 1};
    item->AddComponent<Toggle>();
    GameObject* label = GameObject::Create("ItemLabel", item->transform());
    Stretch(label);
    dropdown->itemText = label->AddComponent<Text>();
    tmpl->SetActive(false);
    dropdown->templateRect = rt;

    dropdown->options = {"English", "Français", "日本語"};
    // Brings the caption in line with the options just assigned, before the listener exists, so
    // ints starts empty.
    dropdown->RefreshShownValue();
    dropdown->onValueChanged.AddListener([this](int v) { ints.push_back(v); });
  }

  Dropdown* dropdown = nullptr;
  std::vector<int> ints;
};

TEST_F(DropdownTest, ValueClampsNotifiesAndShowsInTheCaption) {
  EXPECT_EQ(dropdown->captionText->text, "English");
  dropdown->value = 1;
  EXPECT_EQ(dropdown->captionText->text, "Français");
  dropdown->SetValueWithoutNotify(2);
  EXPECT_EQ(dropdown->captionText->text, "日本語");
  dropdown->value = 7;  // clamped to 2: unchanged
  EXPECT_EQ(ints, (std::vector<int>{1}));
  dropdown->ClearOptions();
  dropdown->AddOptions({"Only"});
  // The old value 2 would lie outside the new single option; after clearing and adding, the value
  // is 0 and the caption follows without a separate refresh.
  EXPECT_EQ(dropdown->value.get(), 0);
  EXPECT_EQ(dropdown->captionText->text, "Only");
}

TEST_F(DropdownTest, ClickOpensTheListAndAnItemChoosesItsOption) {
  dropdown->SetValueWithoutNotify(2);
  ASSERT_TRUE(UITestTools::Click(dropdown->gameObject()));
  ASSERT_TRUE(dropdown->IsExpanded());
  // A Ref rather than a plain pointer, because it is tested after the list has been destroyed and
  // must then read as empty.
  const Ref<GameObject> list = dropdown->list();
  ASSERT_EQ(list->transform()->childCount(), 3);
  for (int i = 0; i < 3; ++i) {
    GameObject* item = list->transform()->GetChild(i)->gameObject();
    SCOPED_TRACE(item->name);
    EXPECT_EQ(item->transform()->Find("ItemLabel")->GetComponent<Text>()->text,
              dropdown->options[static_cast<size_t>(i)]);
    // The item of the current value, 2, opens switched on and the others off.
    EXPECT_EQ(item->GetComponent<Toggle>()->isOn.get(), i == 2);
    // Stacked downward from where the template is.
    EXPECT_EQ(item->GetComponent<RectTransform>()->GetWorldRect(),
              (Rect{240, 1310.0f - 100.0f * static_cast<float>(i), 600, 100}));
  }
  // The template itself stays as it was.
  EXPECT_FALSE(dropdown->templateRect->gameObject()->activeSelf());

  // The first item spans y 1310 to 1410, so this is its middle. The value goes from 2 to 0, which
  // is a change and is reported.
  Tap({540, 1360});  // the first item
  EXPECT_EQ(ints, (std::vector<int>{0}));
  EXPECT_EQ(dropdown->captionText->text, "English");
  EXPECT_FALSE(dropdown->IsExpanded());
  // IsExpanded turns false at once, but the list object is checked for removal after a frame has
  // run.
  Step();
  EXPECT_FALSE(list);

  // Pressing outside the list closes it without a choice.
  UITestTools::Click(dropdown->gameObject());
  ASSERT_TRUE(dropdown->IsExpanded());
  // The open list covers y 1110 to 1410, so this point lies well below it.
  Tap({540, 200});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(ints, (std::vector<int>{0}));
}

}  // namespace
