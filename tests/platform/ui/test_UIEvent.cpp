// Events: persistent calls from scene data resolved through the type registry, runtime
// listeners, bad bindings, the event's own value, and cloning.

#include "UIFixture.h"
#include "platform/assets/SceneManager.h"
#include "platform/reflect/DataJson.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UITestTools.h"

namespace {

// Loads small scenes from JSON text, fires the events of their controls by a click, a changed
// value or a direct Invoke, and reads the effect from the Wallet on "Logic". SceneWith supplies
// the frame around the controls under test, LoadScene makes the scene active, and Find and Logic
// then look objects up in it. The last two tests load no scene: they add listeners in code and
// check what happens when a listener changes its event, or destroys the button that owns it,
// during the call.
class UIEventTest : public UIFixture {
 protected:
  GameObject* Find(const char* path) { return SceneManager::GetActiveScene()->Find(path); }
  // Needs a scene made by SceneWith to be loaded first, as the result of Find is used without a
  // null check.
  Wallet* Logic() { return Find("Logic")->GetComponent<Wallet>(); }
};

// A scene with an event system, a Wallet on "Logic" and a canvas whose children are `controls`.
std::string SceneWith(const std::string& controls) {
  // The controls are pasted unchanged into the children array, so several of them must be JSON
  // objects separated by commas. Canvas must stay the third object: the expected warnings below
  // contain its path, /objects/2.
  return R"({ "objects": [
    { "name": "EventSystem", "components": [ { "type": "EventSystem" } ] },
    { "name": "Logic", "components": [ { "type": "Wallet" } ] },
    { "name": "Canvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas" },
        { "type": "CanvasScaler", "matchWidthOrHeight": 1 } ],
      "children": [ )" +
         controls + R"( ] } ] })";
}

TEST_F(UIEventTest, ButtonInSceneCallsBoundMethodsWithTheirArguments) {
  // Kept as a JSON value because it is used twice: dumped into the scene here, and compared with
  // what the event writes back at the end.
  const nlohmann::json calls = nlohmann::json::parse(R"([
    { "target": { "ref": "Logic" }, "type": "Wallet", "method": "AddCoins", "arg": 5 },
    { "target": { "ref": "Logic" }, "type": "Wallet", "method": "SetLabel", "arg": "bought" },
    { "target": { "ref": "Logic" }, "type": "Wallet", "method": "SetVolume", "arg": 2 } ])");
  LoadScene(SceneWith(R"(
    { "name": "Buy", "components": [
        { "type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [400, 120] },
        { "type": "Image", "color": "#33AA33" },
        { "type": "Button", "onClick": )" +
                      calls.dump() + R"( } ],
      "children": [ { "name": "Label", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        { "type": "Text", "text": "Buy" } ] } ] })"));
  // The label covers the button; the press goes up to the button.
  ASSERT_TRUE(UITestTools::Click("Canvas/Buy"));
  ASSERT_TRUE(UITestTools::Click("Canvas/Buy"));
  // Two clicks with an argument of 5 each; a call that ran only once would leave 5.
  EXPECT_EQ(Logic()->coins, 10);
  EXPECT_EQ(Logic()->label, "bought");
  EXPECT_FLOAT_EQ(Logic()->volume, 2.0f);  // an integer in data for a float argument
  // Written back as it was read.
  nlohmann::json written;
  // Writes the bound event alone, without its button, so the result can be compared directly with
  // the array that was read.
  FieldTraits<UIEvent>::Write(Find("Canvas/Buy")->GetComponent<Button>()->onClick,
                              WriterTo(written));
  EXPECT_EQ(written, calls);
}

TEST_F(UIEventTest, BadBindingsWarnAtLoadWithFileAndPathAndAreSkipped) {
  AllowProblems();
  // Each entry but the last has one mistake that leaves it unbound. The last is a complete call
  // with a key too many, which earns a warning but still binds.
  LoadScene(SceneWith(R"(
    { "name": "Go", "components": [ { "type": "RectTransform" }, { "type": "Image" },
      { "type": "Button", "onClick": [
        { "target": { "ref": "Logic" }, "type": "Walet", "method": "Click" },
        { "target": { "ref": "Logic" }, "type": "Wallet", "method": "Spend" },
        { "target": { "ref": "Logic" }, "type": "Wallet", "method": "AddCoins", "arg": "five" },
        { "target": { "ref": "Logic" }, "type": "Wallet", "method": "AddCoins" },
        { "target": { "ref": "Logic" }, "type": "Wallet", "method": "Click", "arg": 1 },
        { "target": { "ref": "Canvas" }, "type": "Wallet", "method": "Click" },
        { "target": { "ref": "Nowhere" }, "type": "Wallet", "method": "Click" },
        { "target": "Logic", "type": "Wallet", "method": "Click" },
        { "target": { "ref": "Logic" }, "type": "Wallet", "method": "Click", "when": 1 } ] } ] })"));
  // The path leads to Canvas, its first child Go, that object's third component, the Button, and
  // its onClick array; each expected text continues with the index of the call. Where a key is
  // missing altogether, as in call 3, the path stops at the call itself.
  const std::string at = "test.scene.json: /objects/2/children/0/components/2/onClick/";
  const char* expected[] = {
      "0/type: unknown component type \"Walet\"",
      "1/method: Wallet has no method \"Spend\"",
      "2/arg: Wallet.AddCoins takes an int, got string",
      "3: Wallet.AddCoins takes an int: give it an \"arg\"",
      "4/arg: Wallet.Click takes no argument, got integer",
      "5/target: no component Wallet on Canvas",
      "6/target: no object at \"Nowhere\"",
      "7/target: a call needs \"target\"",
      "8/when: unknown key in a call",
  };
  for (const char* e : expected) {
    EXPECT_TRUE(log.Contains(LogLevel::Warning, at + e)) << e << "\n" << log.Problems();
  }
  // The exact count shows that each entry gives one warning and no follow-up ones.
  EXPECT_EQ(log.Count(LogLevel::Warning), std::size(expected));
  UITestTools::Click("Canvas/Go");
  // Only the last call is good (its unknown key aside).
  EXPECT_EQ(Logic()->clicks, 1);
  // Calls 2 and 3 both name AddCoins, so any coins here would mean that a call with a wrong or
  // missing argument had run.
  EXPECT_EQ(Logic()->coins, 0);
}

TEST_F(UIEventTest, CallsWithoutArgReceiveTheEventsValue) {
  LoadScene(SceneWith(R"(
    { "name": "Volume", "components": [ { "type": "RectTransform" }, { "type": "Slider",
        "onValueChanged": [
          { "target": { "ref": "Logic" }, "type": "Wallet", "method": "SetVolume" },
          { "target": { "ref": "Logic" }, "type": "Wallet", "method": "AddCoins", "arg": 1 } ] } ] },
    { "name": "Sound", "components": [ { "type": "RectTransform" }, { "type": "Toggle",
        "onValueChanged": [
          { "target": { "ref": "Logic" }, "type": "Wallet", "method": "SetSound" } ] } ] })"));
  // Assigning the value is enough to raise the event. SetVolume has no "arg" and receives the
  // 0.75, while AddCoins keeps its own 1 from the data.
  Find("Canvas/Volume")->GetComponent<Slider>()->value = 0.75f;
  EXPECT_FLOAT_EQ(Logic()->volume, 0.75f);
  EXPECT_EQ(Logic()->coins, 1);
  auto* sound = Find("Canvas/Sound")->GetComponent<Toggle>();
  // Switched both ways, so that at least one of the checks needs a working call, whatever value
  // the Wallet's sound started with.
  sound->isOn = false;
  EXPECT_FALSE(Logic()->sound);
  sound->isOn = true;
  EXPECT_TRUE(Logic()->sound);
}

TEST_F(UIEventTest, ClonesCallTheirOwnCopiesOfTargetsInsideTheClone) {
  LoadScene(SceneWith(R"(
    { "name": "Card", "components": [ { "type": "RectTransform" }, { "type": "Wallet" } ],
      "children": [ { "name": "Take", "components": [ { "type": "RectTransform" },
        { "type": "Image" }, { "type": "Button", "onClick": [
          { "target": { "ref": "Canvas/Card" }, "type": "Wallet", "method": "Click" },
          { "target": { "ref": "Logic" }, "type": "Wallet", "method": "AddCoins", "arg": 1 } ] } ] } ] })"));
  GameObject* card = Find("Canvas/Card");
  // The copy is made beside the card under the same parent, and is reached through the returned
  // pointer from here on, not by its path.
  GameObject* copy = Object::Instantiate(card, card->transform()->parent());
  // Invoked directly, without a pointer, so the outcome depends only on which targets the copied
  // calls hold.
  copy->transform()->GetChild(0)->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(copy->GetComponent<Wallet>()->clicks, 1);
  // If the copied call still pointed at the card it was made from, the click would be counted
  // here.
  EXPECT_EQ(card->GetComponent<Wallet>()->clicks, 0);
  EXPECT_EQ(Logic()->coins, 1);  // outside the clone: still the original
}

TEST_F(UIEventTest, ListenersRunAfterPersistentCallsAndMayChangeTheListWhileRunning) {
  UIEvent event;
  std::string order;
  event.AddListener([&] { order += "a"; });
  event.AddListener([&] {
    order += "b";
    // Added while the event is running, so it waits for the next Invoke instead of joining the
    // current round.
    event.AddListener([&] { order += "late"; });
  });
  event.Invoke();
  EXPECT_EQ(order, "ab");
  order.clear();
  event.Invoke();
  // The second round runs a, b and the one "late" added in the first. Its own b adds another,
  // which would first run in a third round.
  EXPECT_EQ(order, "ablate");

  // Removing everything from inside a listener stops the rest of this round.
  UIValueEvent<int> values;
  int sum = 0;
  values.AddListener([&](int v) {
    sum += v;
    values.RemoveAllListeners();
  });
  // Weighted by 100 so that a wrong call shows in the sum: had it run in the first round, the sum
  // would be 202.
  values.AddListener([&](int v) { sum += 100 * v; });
  values.Invoke(2);
  values.Invoke(3);
  EXPECT_EQ(sum, 2);
  values.AddListener([&](int v) { sum += v; });
  // The event can be used again after it was emptied from inside a call: 2 from the first round
  // plus 4 from the new listener.
  values.Invoke(4);
  EXPECT_EQ(sum, 6);
}

TEST_F(UIEventTest, ListenerDestroyingItsButtonEndsTheCall) {
  GameObject* obj = MakeBox(MakeCanvas(), "Close", {0, 0}, {100, 100});
  auto* button = obj->AddComponent<Button>();
  int after = 0;
  // The listener destroys the object whose button holds the event being invoked, so the round must
  // end there without going on to the next listener.
  button->onClick.AddListener([obj] { Object::DestroyImmediate(obj); });
  button->onClick.AddListener([&after] { ++after; });
  Tap({540, 960});
  EXPECT_EQ(after, 0);
  // The object is gone from ray casts as soon as the tap returns, with no frame step in between.
  EXPECT_EQ(TopAt({540, 960}), "");
}

}  // namespace
