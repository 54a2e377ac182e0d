/*
 * Gathers a piece's mesh renderers into a list the piece can keep and switch as one; an entry that
 * no longer resolves is skipped.
 */
#include "level/PieceRenderers.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

std::vector<Ref<Renderer>> CollectMeshRenderers(GameObject& piece) {
  std::vector<Ref<Renderer>> rends;
  for (MeshRenderer* r : piece.GetComponentsInChildren<MeshRenderer>(true))
    rends.push_back(r);
  return rends;
}

void SwitchRenderers(const std::vector<Ref<Renderer>>& rends, bool on) {
  for (const Ref<Renderer>& r : rends) {
    if (Renderer* renderer = r.get()) renderer->enabled = on;
  }
}
