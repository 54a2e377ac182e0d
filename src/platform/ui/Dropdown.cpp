/*
 * Keeps a chosen index within the options, mirrors the chosen string into a caption, and opens a
 * temporary list cloned from a template. Show puts a blocker and then the cloned list under the
 * root canvas, and gives each item a listener that assigns the value and calls Hide, which
 * destroys both objects. Changes of value meet in Set, which refreshes the caption before it
 * notifies. The reference to the list doubles as the open flag, and the listeners hold a Ref to
 * the dropdown, so they do nothing once it is gone.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/base/Debug.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"

PT_REGISTER_COMPONENT(Dropdown, Selectable);

namespace {

// Child indices leading from `from` down to `to` (a descendant), so the same object can be
// found in a clone even when names repeat.
std::vector<int> IndexPath(const Transform* from, const Transform* to) {
  std::vector<int> path;
  // Climbs from the target, so indices come leaf first and are reversed below: child 2 of child 0
  // is collected as 2, 0 and returned as 0, 2. Equal ends give an empty path, which Follow
  // resolves to its starting point.
  for (const Transform* t = to; t != nullptr && t != from; t = t->parent())
    path.push_back(t->GetSiblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

Transform* Follow(Transform* from, const std::vector<int>& path) {
  for (int index : path) {
    // Null when the tree has fewer children than the path expects.
    if (from == nullptr || index >= from->childCount()) return nullptr;
    from = from->GetChild(index);
  }
  return from;
}

}  // namespace

void Dropdown::Reflect(TypeInfo<Dropdown>& t) {
  t.Field("options", &Dropdown::options)
      .Field("value", &Dropdown::value)
      .Field("captionText", &Dropdown::captionText)
      .Field("template", &Dropdown::templateRect)
      .Field("itemText", &Dropdown::itemText)
      .Field("onValueChanged", &Dropdown::onValueChanged)
      .Method("SetValueWithoutNotify", &Dropdown::SetValueWithoutNotify)
      .Method("Show", &Dropdown::Show)
      .Method("Hide", &Dropdown::Hide);
}

int Dropdown::ClampValue(int v) const {
  // Needed before the clamp: with no options the upper bound would be -1, below the lower one,
  // which std::clamp does not allow. With 3 options, 7 becomes 2.
  if (options.empty()) return 0;
  return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::Set(int v, bool notify) {
  v = ClampValue(v);
  // Compared after clamping, so with 3 options and value 2, setting 7 changes nothing and notifies
  // nobody.
  if (value.value_ == v) return;
  value.value_ = v;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(v);
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
  options.insert(options.end(), more.begin(), more.end());
  // Appending cannot push the index out of range, but the first options added to an empty list
  // give the caption its text.
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  // Written past Set, so clearing does not invoke onValueChanged.
  value.value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (Text* caption = captionText.get()) {
    // Clamped again for display because `options` is public and may have shrunk since `value` was
    // set; the stored value is left alone.
    const int v = ClampValue(value);
    caption->text = options.empty() ? std::string() : options[static_cast<size_t>(v)];
  }
}

void Dropdown::OnEnable() {
  Selectable::OnEnable();
  // A value loaded from data may lie outside the options. It is corrected here without a
  // notification.
  value.value_ = ClampValue(value.value_);
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  // The list and blocker hang under the root canvas, not under this object, so disabling the
  // dropdown would not take them away by itself.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  if (IsExpanded())
    Hide();
  else
    Show();
}

GameObject* Dropdown::CreateBlocker(Transform* canvas) {
  GameObject* blocker = gameObject()->scene()->CreateGameObject("Blocker", canvas);
  auto* rt = blocker->AddComponent<RectTransform>();
  // Anchors at opposite corners with no extra size stretch the blocker over the whole canvas.
  rt->anchorMin = Vector2(0.0f);
  rt->anchorMax = Vector2(1.0f);
  rt->sizeDelta = Vector2(0.0f);
  // Fully transparent, but a graphic all the same: EventSystem::CollectHits looks for a graphic
  // that takes raycasts and does not check its colour.
  blocker->AddComponent<Image>()->color = {0.0f, 0.0f, 0.0f, 0.0f};
  auto* button = blocker->AddComponent<Button>();
  button->transition = Transition::None;
  button->onClick.AddListener([self = Ref<Dropdown>(this)] {
    if (self) self->Hide();
  });
  return blocker;
}

void Dropdown::Show() {
  if (IsExpanded() || !isActiveAndEnabled() || !IsInteractable()) return;
  RectTransform* tmpl = templateRect.get();
  Text* label = itemText.get();
  Canvas* canvas = Canvas::RootOf(*gameObject());
  Toggle* item = label != nullptr ? label->GetComponentInParent<Toggle>() : nullptr;
  // The item must lie strictly inside the template. Were it the template itself, its copies would
  // become siblings of the list under the canvas.
  if (tmpl == nullptr || canvas == nullptr || item == nullptr ||
      item->transform() == tmpl->transform() || !item->transform()->IsChildOf(tmpl->transform())) {
    Debug::LogWarning("Dropdown ", field_detail::PathOf(gameObject()),
                      ": cannot open: it needs a canvas, a template and an item text inside a "
                      "Toggle inside the template");
    return;
  }
  // Two paths: template to item, followed once in the cloned list, and item to label, followed in
  // each item.
  const std::vector<int> itemPath = IndexPath(tmpl->transform(), item->transform());
  const std::vector<int> labelPath = IndexPath(item->transform(), label->transform());
  const Rect area = RectTransform::PlacementOf(*tmpl->gameObject()).Bounds();
  const float itemHeight = RectTransform::PlacementOf(*item->gameObject()).rect.height;

  // The blocker first, so the list, added after it, lies on top.
  blocker_ = CreateBlocker(canvas->transform());
  GameObject* list = Object::Instantiate(tmpl->gameObject(), canvas->transform());
  list->name = "Dropdown List";
  // The clone has a new parent, so the template's own scale and rotation are dropped; `area`
  // already holds the size it should have. The quaternion is the identity, w first.
  list->transform()->SetLocalScale(Vector3(1.0f));
  list->transform()->SetLocalRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  // Where the template was, now measured from the canvas's corner.
  if (auto* rt = list->GetComponent<RectTransform>()) {
    const UIPlacement root = canvas->RootPlacement();
    rt->anchorMin = rt->anchorMax = Vector2(0.0f);
    rt->sizeDelta = area.size();
    // An anchored position places the pivot, not the corner. With the area's corner at (100, 200)
    // from the canvas's, size (300, 400) and pivot (0.5, 1), it is (250, 600).
    rt->anchoredPosition = area.min() - root.ToCanvas(root.rect.min()) + rt->pivot * area.size();
  }

  // The clone has the template's shape, so the item is found where it was.
  Transform* first = Follow(list->transform(), itemPath);
  Transform* content = first->parent();
  const Vector2 start = first->GetComponent<RectTransform>() != nullptr
                            ? first->GetComponent<RectTransform>()->anchoredPosition
                            : Vector2(0.0f);
  const int count = static_cast<int>(options.size());
  for (int i = 0; i < count; ++i) {
    // The cloned item itself serves option 0, and the others are copied from it, so name,
    // position, text and tick are set again on every copy.
    GameObject* obj =
        i == 0 ? first->gameObject() : Object::Instantiate(first->gameObject(), content);
    obj->name = "Item " + std::to_string(i) + ": " + options[static_cast<size_t>(i)];
    if (auto* rt = obj->GetComponent<RectTransform>())
      rt->anchoredPosition = start - Vector2(0.0f, itemHeight * static_cast<float>(i));
    if (Transform* t = Follow(obj->transform(), labelPath)) {
      if (auto* text = t->gameObject()->GetComponent<Text>())
        text->text = options[static_cast<size_t>(i)];
    }
    if (auto* toggle = obj->GetComponent<Toggle>()) {
      // Set without notifying, so ticking the current option does not count as a choice.
      toggle->SetIsOnWithoutNotify(i == value);
      // The new state is ignored, so pressing the option already chosen also closes the list; Set
      // then finds the value unchanged and does not notify.
      toggle->onValueChanged.AddListener([self = Ref<Dropdown>(this), i](bool) {
        if (!self) return;
        self->value = i;
        self->Hide();
      });
    }
  }
  // With no options the list still opens, with its single item hidden.
  if (count == 0) first->gameObject()->SetActive(false);
  // Content inside the template (a scroll view's) grows to hold every item.
  if (content != list->transform()) {
    if (auto* rt = content->gameObject()->GetComponent<RectTransform>())
      rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                    itemHeight * static_cast<float>(std::max(count, 1)));
  }
  list->SetActive(true);
  list_ = list;
}

// Harmless when nothing is open. Clearing the references makes IsExpanded false at once, whenever
// the objects are actually destroyed.
void Dropdown::Hide() {
  for (Ref<GameObject>* part : {&list_, &blocker_}) {
    if (GameObject* obj = part->get()) {
      obj->SetActive(false);
      Object::Destroy(obj);
    }
    *part = nullptr;
  }
}
