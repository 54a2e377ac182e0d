/*
 * Places a camera in two stages and picks which one is live. UpdateState lets the body advance
 * bodyPosition_, gives the aim a working copy to shift and turn, then writes the transform once.
 * The cut flag lasts from Cut or OnDisable until the end of the next UpdateState. OnEnable and
 * OnDisable maintain the shared list that Live searches.
 */
#include "platform/camera/VirtualCamera.h"

#include <vector>

#include "platform/camera/FollowBody.h"
#include "platform/camera/GroupFramingAim.h"
#include "platform/scene/Transform.h"

PT_REGISTER_COMPONENT(VirtualCamera, Behaviour);

namespace {

// Enabled virtual cameras in the order they were enabled.
std::vector<Ref<VirtualCamera>>& Enabled() {
  static std::vector<Ref<VirtualCamera>> cameras;
  return cameras;
}

}  // namespace

void VirtualCamera::Reflect(TypeInfo<VirtualCamera>& t) {
  t.Field("priority", &VirtualCamera::priority)
      .Field("follow", &VirtualCamera::follow)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("fieldOfView", &VirtualCamera::fieldOfView)
      .Field("nearClipPlane", &VirtualCamera::nearClipPlane)
      .Field("farClipPlane", &VirtualCamera::farClipPlane)
      .Method("Cut", &VirtualCamera::Cut);
}

void VirtualCamera::UpdateState(float deltaTime, float aspect) {
  Transform* self = transform();
  // A cut takes up the transform's place first, which is what remains when no body or follow
  // target moves it.
  if (cut_) bodyPosition_ = self->position();
  FollowBody* body = GetComponent<FollowBody>();
  if (body != nullptr && body->enabled && follow)
    bodyPosition_ = body->NextPosition(*follow, bodyPosition_, deltaTime, cut_);

  // Aim changes this copy by reference. If it dollies 4 units in, the next frame still starts from
  // the undollied place.
  Vector3 position = bodyPosition_;
  Quaternion rotation = self->rotation();
  GroupFramingAim* aim = GetComponent<GroupFramingAim>();
  if (aim != nullptr && aim->enabled && lookAt)
    aim->Aim(*this, *lookAt, aspect, position, rotation);
  self->SetPositionAndRotation(position, rotation);
  cut_ = false;
}

VirtualCamera* VirtualCamera::Live() {
  VirtualCamera* best = nullptr;
  for (const Ref<VirtualCamera>& ref : Enabled()) {
    VirtualCamera* c = ref.get();
    // Using >= lets a later entry win a tie, so the list must stay in enabling order.
    if (c != nullptr && c->isActiveAndEnabled() &&
        (best == nullptr || c->priority >= best->priority))
      best = c;
  }
  return best;
}

void VirtualCamera::OnEnable() {
  Enabled().push_back(this);
}

void VirtualCamera::OnDisable() {
  auto& list = Enabled();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == this) {
      list.erase(it);
      break;
    }
  }
  // Coming back later, it starts from where it should be, not from where it was left.
  cut_ = true;
}
