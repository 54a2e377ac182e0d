/*
 * Starts the cohort setup first, then asks for scene 1 to load asynchronously.
 */
#include "core/Preloader.h"

#include "analytics/ABTestLogic.h"
#include "platform/assets/SceneManager.h"
#include "platform/reflect/TypeRegistry.h"

void Preloader::Start() {
  ABTestLogic::Initialize();
  SceneManager::LoadSceneAsync(1);
}

PT_REGISTER_COMPONENT(Preloader, Behaviour);
