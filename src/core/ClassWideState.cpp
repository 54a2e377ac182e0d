/*
 * Puts static fields of several managers and menus back to fixed starting values. References are
 * emptied and containers cleared, not refilled, so anything stored in them before the call is lost
 * and their owners must fill them afterwards.
 */
#include "core/ClassWideState.h"

#include "controls/ControlManager.h"
#include "core/LevelProgress.h"
#include "core/UIManager.h"
#include "menus/ShopMenu.h"
#include "sound/AmbientManager.h"
#include "view/CameraManager.h"

void ResetClassWideState() {
  AmbientManager::isUsed.fill(false);
  AmbientManager::curTrackID = 0;
  AmbientManager::tempCurTrackID = 0;
  AmbientManager::soundCurID = 0;
  AmbientManager::soundNextID = 0;
  AmbientManager::rangeMin = 0;
  AmbientManager::rangeMax = 0;

  CameraManager::thisTransform = Ref<Transform>();
  CameraManager::cur_offset_pos = {0, 0, 0};
  CameraManager::tar_offset_pos = {0, 0, 1};
  CameraManager::cur_look_pos = {0, 0, 0};
  CameraManager::tar_look_pos = {0, 0, 0};
  CameraManager::standartFOV = 60.0f;

  ControlManager::fingerCurPos = Vector2(0.0f);
  ControlManager::fingerDownTapPos = Vector2(0.0f);
  ControlManager::deltaOffsetTap = Vector2(0.0f);
  ControlManager::maxOffset = 0.0f;
  // Stays zero until PrepareControls computes it again; until then any finger movement ends a tap.
  ControlManager::tap_distance = 0.0f;

  LevelProgress::text_progress = Ref<Text>();
  UIManager::uiAnim.clear();
  UIManager::uiScale.clear();
  ShopMenu::CoinsPrices.clear();
  ShopMenu::GemsPrices.clear();
}
