/*
 * Works out where interface objects lie and what fades, clips and masks them, then flattens a
 * canvas into an ordered list of draw steps. RootNode builds the first node from the canvas's own
 * rectangle and ChildNode derives a node from its parent's; both end in Finish, which adds what
 * the object's own components contribute. CollectDrawItems passes the root to ui_detail::Walk with
 * one callback for entering a node and one for leaving it. OnEnable and OnDisable maintain the
 * shared list from which GetRootCanvases picks and sorts.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/base/Screen.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UIWalk.h"

PT_REGISTER_COMPONENT(Canvas, Behaviour);

// Runs during static initialisation. The numbers repeat the values of Canvas::RenderMode by hand,
// so a change to the enum must be made here too.
[[maybe_unused]] static const bool kRenderModeNames = [] {
  TypeRegistry::RegisterEnum<Canvas::RenderMode>({{"ScreenSpaceOverlay", 0}, {"WorldSpace", 2}});
  return true;
}();

namespace {

// Enabled canvases in the order they were enabled.
std::vector<Ref<Canvas>>& Enabled() {
  // Built on first use, so it does not depend on the initialisation order of other source files.
  static std::vector<Ref<Canvas>> canvases;
  return canvases;
}

// The parts of an object that shape its node, found in one pass over its components.
struct Parts {
  const RectTransform* rect = nullptr;
  // Recorded even when disabled, unlike the graphic and the masks, because ChildNode must see a
  // disabled canvas to drop its branch.
  const Canvas* canvas = nullptr;
  Graphic* graphic = nullptr;
  Mask* mask = nullptr;
  bool rectMask = false;
  bool groups = false;
};

// By registered type: a chain of failed dynamic_casts per component was most of a pointer
// move's walk over the interface.
Parts PartsOf(const GameObject& obj) {
  Parts p;
  for (const auto& c : obj.components()) {
    Component& part = *c;
    if (auto* rect = TypeRegistry::As<RectTransform>(part)) {
      p.rect = rect;
    } else if (auto* g = TypeRegistry::As<Graphic>(part)) {
      // The first enabled graphic wins; a disabled one is passed over so that a later one can take
      // its place.
      if (g->enabled && p.graphic == nullptr) p.graphic = g;
    } else if (auto* canvas = TypeRegistry::As<Canvas>(part)) {
      p.canvas = canvas;
    } else if (TypeRegistry::As<CanvasGroup>(part) != nullptr) {
      p.groups = true;
    } else if (auto* rectMask = TypeRegistry::As<RectMask2D>(part)) {
      p.rectMask = p.rectMask || rectMask->enabled;
    } else if (auto* mask = TypeRegistry::As<Mask>(part)) {
      if (mask->MaskEnabled()) p.mask = mask;
    }
  }
  return p;
}

// The node's own groups, clip and mask, once it is placed.
void Finish(ui_detail::UINode& node, const Parts& parts) {
  node.graphic = parts.graphic;
  node.mask = parts.mask;
  if (parts.groups) {
    for (const auto& c : node.object->components()) {
      const auto* group = TypeRegistry::As<const CanvasGroup>(*c);
      // Several groups on one object add up in component order: alphas 0.5 and 0.4 below an outer
      // 1 give 0.2.
      if (group != nullptr && group->enabled) node.group = group->Apply(node.group);
    }
  }
  if (parts.rectMask || parts.mask != nullptr) {
    const Rect bounds = node.place.Bounds();
    // A clip can only shrink on the way down: an inherited span of 0 to 100 and bounds of 60 to
    // 160 leave 60 to 100. The node's own graphic is clipped by it as well.
    node.clip = node.clipped ? Rect::Intersect(node.clip, bounds) : bounds;
    node.clipped = true;
  }
}

}  // namespace

namespace ui_detail {

bool RootNode(const Canvas& canvas, UINode& out) {
  if (!canvas.isActiveAndEnabled()) return false;
  out = UINode{};
  out.object = canvas.gameObject();
  out.place = canvas.RootPlacement();
  // Groups above the canvas still fade it. The search starts at the parent because Finish applies
  // the canvas's own groups; starting at the canvas would count them twice, making an alpha of 0.5
  // into 0.25.
  if (const Transform* parent = out.object->transform()->parent())
    out.group = CanvasGroup::StateOf(*parent->gameObject());
  Finish(out, PartsOf(*out.object));
  return true;
}

// Unlike RootNode this does not reset out, so a new inherited field in UINode needs its own
// assignment here or a reused node could carry a stale value. When the result is false, out is
// untouched.
bool ChildNode(const UINode& parent, GameObject& child, UINode& out) {
  if (!child.activeInHierarchy()) return false;
  const Parts parts = PartsOf(child);
  if (parts.canvas != nullptr && !parts.canvas->enabled) return false;
  out.object = &child;
  out.place.canvas = parent.place.canvas;
  glm::mat3 toParent;
  RectTransform::Place(parts.rect, child, parent.place.rect, toParent, out.place.rect);
  // The rightmost matrix acts first: a point goes from the child to its parent, then to the
  // canvas.
  out.place.toCanvas = parent.place.toCanvas * toParent;
  out.group = parent.group;
  out.clipped = parent.clipped;
  out.clip = parent.clip;
  // A mask counts for the children and not for its own node: a mask at depth 0 has children at
  // depth 1, and a mask among those puts its own children at 2.
  out.maskDepth = parent.maskDepth + (parent.mask != nullptr ? 1 : 0);
  Finish(out, parts);
  return true;
}

}  // namespace ui_detail

void Canvas::Reflect(TypeInfo<Canvas>& t) {
  t.Field("renderMode", &Canvas::renderMode)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("faceCamera", &Canvas::faceCamera);
}

float Canvas::scaleFactor() const {
  if (renderMode == RenderMode::WorldSpace) return 1.0f;
  const auto* scaler = GetComponent<CanvasScaler>();
  if (scaler == nullptr || !scaler->enabled) return 1.0f;
  return scaler->scaleFactor(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
}

Vector2 Canvas::size() const {
  if (renderMode == RenderMode::WorldSpace) {
    const auto* rt = GetComponent<RectTransform>();
    return rt != nullptr ? rt->sizeDelta : Vector2(100.0f);
  }
  // A 1920 by 1080 screen at scale 2 gives a canvas of 960 by 540.
  return Vector2(static_cast<float>(Screen::width), static_cast<float>(Screen::height)) /
         scaleFactor();
}

bool Canvas::isRootCanvas() const {
  const Transform* parent = transform()->parent();
  // RootOf ignores whether a canvas is enabled, so a canvas below a disabled one is still not a
  // root and does not start drawing on its own.
  return parent == nullptr || RootOf(*parent->gameObject()) == nullptr;
}

UIPlacement Canvas::RootPlacement() const {
  const auto* rt = GetComponent<RectTransform>();
  const Vector2 pivot = rt != nullptr ? rt->pivot : Vector2(0.5f);
  const Vector2 extent = size();
  UIPlacement p;
  p.canvas = const_cast<Canvas*>(this);
  // The rectangle is laid out around the pivot: 800 by 600 with pivot 0.5 starts at (-400, -300).
  // For a screen-space canvas the translation below, (400, 300), brings that corner to (0, 0).
  p.rect = {-pivot.x * extent.x, -pivot.y * extent.y, extent.x, extent.y};
  // A screen-space canvas starts at the screen's corner; a world-space one at its pivot.
  if (renderMode == RenderMode::ScreenSpaceOverlay) {
    p.toCanvas[2] = glm::vec3(pivot * extent, 1.0f);
  }
  return p;
}

Matrix4x4 Canvas::WorldMatrix(const Camera& viewer) const {
  const Transform& t = *transform();
  if (!faceCamera) return t.localToWorldMatrix();
  // Takes the viewer's rotation whole in place of the object's own, so the canvas lies parallel to
  // the view plane and does not aim at the camera's position.
  return Math::TRS(t.position(), viewer.transform()->rotation(), t.lossyScale());
}

Canvas* Canvas::RootOf(const GameObject& obj) {
  Canvas* root = nullptr;
  for (const Transform* t = obj.transform(); t != nullptr; t = t->parent()) {
    // Keeps overwriting root up to the top of the hierarchy, so the outermost canvas remains; null
    // when there is none.
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
  }
  return root;
}

void Canvas::OnEnable() {
  Enabled().push_back(this);
}

void Canvas::OnDisable() {
  auto& list = Enabled();
  // Also sweeps out references whose canvas no longer exists.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Ref<Canvas>& c) { return c.get() == this || !c; }),
             list.end());
}

void Canvas::GetRootCanvases(std::vector<Canvas*>& out) {
  out.clear();
  for (const Ref<Canvas>& c : Enabled()) {
    if (c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c.get());
  }
  // Insertion sort: stable, in place (no temporary buffer), and canvases are few.
  for (size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    size_t j = i;
    // The strict comparison leaves equal orders in place: orders 1, 0, 1 become 0, 1, 1 with the
    // two ones still as they were enabled.
    for (; j > 0 && out[j - 1]->sortingOrder > c->sortingOrder; --j)
      out[j] = out[j - 1];
    out[j] = c;
  }
}

void Canvas::CollectDrawItems(std::vector<UIDrawItem>& out) const {
  out.clear();
  ui_detail::UINode root;
  if (!ui_detail::RootNode(*this, root)) return;
  auto item = [](const ui_detail::UINode& n, UIDrawItem::Kind kind) {
    UIDrawItem d;
    d.kind = kind;
    d.graphic = kind == UIDrawItem::Kind::PushMask ? n.mask->graphic() : n.graphic;
    d.toCanvas = n.place.toCanvas;
    d.rect = n.place.rect;
    d.clipped = n.clipped;
    d.clip = n.clip;
    d.stencil = n.maskDepth;
    d.alpha = n.group.alpha;
    if (d.graphic != nullptr) {
      d.color = d.graphic->drawColor();
      // Group alpha is already in this colour: 0.8 under groups of 0.5 gives 0.4. Multiplying by
      // d.alpha again would fade it twice.
      d.color.a *= n.group.alpha;
    }
    return d;
  };
  auto visit = [&](const ui_detail::UINode& n) {
    // A masking node gets a PushMask instead of a Graphic item, so its graphic is not listed
    // twice; showMaskGraphic decides whether it is also seen.
    if (n.mask != nullptr) {
      UIDrawItem d = item(n, UIDrawItem::Kind::PushMask);
      d.drawColor = n.mask->showMaskGraphic;
      out.push_back(d);
    } else if (n.graphic != nullptr) {
      out.push_back(item(n, UIDrawItem::Kind::Graphic));
    }
  };
  auto leave = [&](const ui_detail::UINode& n) {
    // Tests the same field as visit, so pushes and pops match up. The items of the node's children
    // have to land between the two.
    if (n.mask != nullptr) out.push_back(item(n, UIDrawItem::Kind::PopMask));
  };
  ui_detail::Walk(root, visit, leave);
}
