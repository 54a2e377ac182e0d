#pragma once
// Marks the root of a ragdoll among a room's models; it has no behaviour.

#include "platform/scene/Behaviour.h"

class RootRagdoll : public Behaviour {};
