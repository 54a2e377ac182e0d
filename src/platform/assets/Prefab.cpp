/*
 * Gives each prefab its own scene; root stays null until SetRoot.
 */
#include "platform/assets/Prefab.h"

Prefab::Prefab() : scene_(std::make_unique<Scene>("prefab", false)) {}
