/*
 * Initializes the tests first, then asks for scene 1, which loads asynchronously.
 */
#include "core/Preloader.h"

#include "analytics/ABTestLogic.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/SceneManager.h"

void Preloader::Start() {
  ABTestLogic::Initialize();
  SceneManager::LoadSceneAsync(1);
}

PT_REGISTER_COMPONENT(Preloader, Behaviour);
