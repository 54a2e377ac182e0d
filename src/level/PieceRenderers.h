#pragma once
// The models of a piece that leaves play (a coin, a gem): parking switches every one of them
// off, placing the piece switches them back on.

#include <vector>

#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"

class GameObject;

// Every mesh renderer of `piece`, children and inactive ones included.
std::vector<Ref<Renderer>> CollectMeshRenderers(GameObject& piece);
void SwitchRenderers(const std::vector<Ref<Renderer>>& rends, bool on);
