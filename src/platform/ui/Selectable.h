#pragma once
// Base of the controls (Button, Toggle, Slider, Dropdown): an `interactable` switch, which
// the canvas groups above must also allow, and a colour transition that tints the target
// graphic (normal, highlighted under a hovering pointer, pressed, disabled). The state is
// checked every frame, so switching `interactable` or a group shows at once.

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

struct ColorBlock {
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;

  friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

// In data: { "normalColor": "#FFFFFF", "pressedColor": [0.8, 0.8, 0.8], "fadeDuration": 0 }.
template <>
struct FieldTraits<ColorBlock> : ValueClone<ColorBlock> {
  static constexpr const char* kind = "colour block";
  static bool Read(ColorBlock& out, DataView v, FieldReader& r, const std::string& path);
  static void Write(const ColorBlock& v, DataWriter out);
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1 };
  enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  // The graphic the transition tints; the object's own graphic when not set.
  Ref<Graphic> targetGraphic;

  // `interactable`, and allowed by the canvas groups above.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnPointerEnter(const PointerEventData& data) override;
  void OnPointerExit(const PointerEventData& data) override;

  static void Reflect(TypeInfo<Selectable>& t);

 protected:
  // Shows the current state (at once, or fading over colors.fadeDuration).
  void UpdateTransition(bool instant);
  bool isPointerDown() const { return pointerDown_; }

 private:
  Color TintFor(SelectionState state) const;

  bool pointerDown_ = false;
  bool pointerInside_ = false;
  bool shown_ = false;
  SelectionState shownState_ = SelectionState::Normal;
};
