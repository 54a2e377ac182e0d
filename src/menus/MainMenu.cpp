#include "menus/MainMenu.h"

#include "audio/AmbientManager.h"
#include "camera/CameraManager.h"
#include "core/CoreManager.h"
#include "core/StaticData.h"
#include "core/UIManager.h"
#include "input/ControlManager.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "publisher/PublisherSdk.h"

void MainMenu::Awake() {
  Instance = this;
}

void MainMenu::ShowMenu() {
  UIManager::ShowUI(UIManager::id::MenuMain);
  if (CameraManager* camera = CameraManager::Instance.get()) {
    camera->SetDistance(2048.0f);
    camera->GameSceneSmooth(0.0f);
    camera->RestoreGameSceneSmooth();
    camera->SetFollowOffset(StaticData::CameraMenuPos, false, 2.0f);
    camera->SetLookOffset(StaticData::CameraMenuLook, false, 2.0f);
  }
}

void MainMenu::SelectPlay() {
  UIManager::HideUI(UIManager::id::MenuMain);
  PublisherSdk::HideCrossPromo();
  if (AmbientManager* ambient = AmbientManager::Instance.get()) {
    ambient->NewAmbient();
    ambient->LowPass(false);
  }
  if (CoreManager* core = CoreManager::Instance.get()) core->PrepareLevel();
}

void MainMenu::ButtonsVisibility(int id, bool value) {
  if (id < 0 || id >= ButtonsCount()) return;
  if (GameObject* button = obj_buttons[static_cast<size_t>(id)].get()) button->SetActive(value);
}

void MainMenu::Reflect(TypeInfo<MainMenu>& t) {
  t.Field("obj_buttons", &MainMenu::obj_buttons).Method("SelectPlay", &MainMenu::SelectPlay);
}

PT_REGISTER_COMPONENT(MainMenu, Behaviour);
