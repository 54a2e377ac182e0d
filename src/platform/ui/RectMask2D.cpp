/*
 * Registers RectMask2D as a component; it has no fields to reflect.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/reflect/TypeRegistry.h"

PT_REGISTER_COMPONENT(RectMask2D, Behaviour);
