#include "creative/CreativeTopMenu.h"

#include "platform/reflect/TypeRegistry.h"

PT_REGISTER_COMPONENT(CreativeTopMenu, Behaviour);
