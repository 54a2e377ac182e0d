#pragma once
// The room-selection screen's picture of the browsed room, made from that room's own look: its
// two walls (the one in shade a little darker, as the room stands lit in the menu), skirting
// and floor take the colours of the slot's wall, edge and floor materials (a textured floor
// shows its texture's average colour), so every room, the ones added later too, gets its
// picture without a hand-made image.

#include "platform/base/Math.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;
class Image;
class Material;

class RoomThumbnail : public Behaviour {
 public:
  // Set in the scene.
  Ref<Image> img_wall;
  Ref<Image> img_wall_shaded;
  Ref<Image> img_edge;
  Ref<Image> img_floor;

  // The wall in shade: this share of the lit wall's colour.
  static constexpr float kShade = 0.85f;

  // A material as the player sees it from afar: its colour times its texture's average.
  static Color Look(const Material& material);

  void Update() override;

  static void Reflect(TypeInfo<RoomThumbnail>& t);

 private:
  // Paints the pictures after the browsed room; false while its slot is not dressed yet.
  bool Paint(int room);

  int shownRoom_ = -1;
};
