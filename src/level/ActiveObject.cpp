/*
 * Registers ActiveObject as a component derived from Behaviour.
 */
#include "level/ActiveObject.h"

#include "platform/reflect/TypeRegistry.h"

PT_REGISTER_COMPONENT(ActiveObject, Behaviour);
