#include "menus/MainMenu.h"

#include "core/UIManager.h"
#include "input/ControlManager.h"
#include "platform/reflect/TypeRegistry.h"

void MainMenu::Awake() {
  Instance = this;
}

void MainMenu::ShowMenu() {
  UIManager::ShowUI(UIManager::id::MenuMain);
}

PT_REGISTER_COMPONENT(MainMenu, Behaviour);
