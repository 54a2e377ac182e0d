/*
 * Colours the room-selection picture from the materials of the room being browsed. Update watches
 * the browsed room and calls Paint when it changes; Paint reads the slot's renderers through
 * RoomManager and has Look reduce each material to one colour.
 */
#include "rooms/RoomThumbnail.h"

#include <cstddef>
#include <cstdint>

#include "core/SessionData.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "rooms/RoomMain.h"
#include "rooms/RoomManager.h"

Color RoomThumbnail::Look(const Material& material) {
  const Texture* texture = material.mainTexture.get();
  // Without pixels there is nothing to average, and the material's own colour stands alone.
  if (texture == nullptr || texture->pixels.empty()) return material.color;
  uint64_t sum[3] = {0, 0, 0};
  const size_t count = texture->pixels.size() / 4;
  for (size_t i = 0; i < count; ++i) {
    for (size_t c = 0; c < 3; ++c)
      sum[c] += texture->pixels[i * 4 + c];
  }
  const auto channel = [&](size_t c) {
    // Four bytes make a pixel, and the fourth is left out of the average. If half the pixels have
    // red 255 and half 0, the factor is 0.5, so a material red of 0.8 becomes 0.4.
    return static_cast<float>(static_cast<double>(sum[c]) / (255.0 * static_cast<double>(count)));
  };
  return {material.color.r * channel(0), material.color.g * channel(1),
          material.color.b * channel(2), material.color.a};
}

void RoomThumbnail::Update() {
  const SessionData* session = SessionData::data.get();
  const int room = session != nullptr ? session->TempCountry : 0;
  if (room == shownRoom_) return;
  // The room is remembered only after a successful paint, so an undressed slot is tried again on
  // the next update.
  if (Paint(room)) shownRoom_ = room;
}

bool RoomThumbnail::Paint(int room) {
  const RoomManager* rooms = RoomManager::Instance.get();
  if (rooms == nullptr || room < 0 || static_cast<size_t>(room) >= rooms->rooms.size())
    return false;
  const RoomMain* slot = rooms->rooms[static_cast<size_t>(room)].get();
  if (slot == nullptr || slot->matLoadID < RoomMain::kMaterialCount) return false;
  // The order must match RoomMatNames, because the same index picks the renderer.
  const Ref<Image>* images[RoomMain::kMaterialCount] = {&img_edge, &img_floor, &img_wall};
  for (size_t i = 0; i < RoomMain::kMaterialCount; ++i) {
    const MeshRenderer* rend = i < slot->rends.size() ? slot->rends[i].get() : nullptr;
    const Material* material = rend != nullptr ? rend->sharedMaterial() : nullptr;
    if (Image* image = images[i]->get(); image != nullptr && material != nullptr)
      image->color = Look(*material);
  }
  // This follows the loop because it reads the wall colour just painted: 0.8 becomes 0.68, with
  // alpha unchanged.
  if (Image* shaded = img_wall_shaded.get(); shaded != nullptr && img_wall) {
    const Color lit = img_wall->color;
    shaded->color = {lit.r * kShade, lit.g * kShade, lit.b * kShade, lit.a};
  }
  return true;
}

void RoomThumbnail::Reflect(TypeInfo<RoomThumbnail>& t) {
  t.Field("img_wall", &RoomThumbnail::img_wall)
      .Field("img_wall_shaded", &RoomThumbnail::img_wall_shaded)
      .Field("img_edge", &RoomThumbnail::img_edge)
      .Field("img_floor", &RoomThumbnail::img_floor);
}

PT_REGISTER_COMPONENT(RoomThumbnail, Behaviour);
