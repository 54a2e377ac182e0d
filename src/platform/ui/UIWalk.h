#pragma once
// Internal to platform/ui: one walk over a canvas's objects in drawing order, carrying each
// object's placement, the canvas-group state, clipping and mask depth down the hierarchy.
// Drawing lists and pointer ray casts both use it, so they always agree. Inactive objects
// and disabled nested canvases are skipped with everything below them.

#include <type_traits>

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace ui_detail {

struct UINode {
  GameObject* object = nullptr;
  Graphic* graphic = nullptr;  // enabled graphic on the object, if any
  Mask* mask = nullptr;        // enabled mask with a graphic, if any
  UIPlacement place;
  CanvasGroupState group;
  bool clipped = false;
  Rect clip;
  int maskDepth = 0;  // masks above the object, not counting its own
};

// The canvas's own node; false when the canvas is not shown.
bool RootNode(const Canvas& canvas, UINode& out);
// `child` placed inside `parent`; false when it is hidden with everything below it.
bool ChildNode(const UINode& parent, GameObject& child, UINode& out);

// Calls visit(node) before the children of each object and leave(node) after them. A visit
// that returns false leaves the object's children out.
template <typename Visit, typename Leave>
void Walk(const UINode& node, Visit& visit, Leave& leave) {
  if constexpr (std::is_same_v<std::invoke_result_t<Visit&, const UINode&>, bool>) {
    if (!visit(node)) {
      leave(node);
      return;
    }
  } else {
    visit(node);
  }
  const Transform* t = node.object->transform();
  const int children = t->childCount();
  for (int i = 0; i < children; ++i) {
    UINode child;
    if (ChildNode(node, *t->GetChild(i)->gameObject(), child)) Walk(child, visit, leave);
  }
  leave(node);
}

}  // namespace ui_detail
