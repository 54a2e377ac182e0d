/*
 * Registers the empty marker type with the type registry and adds no behaviour.
 */
#include "level/RootRagdoll.h"

#include "platform/reflect/TypeRegistry.h"

PT_REGISTER_COMPONENT(RootRagdoll, Behaviour);
