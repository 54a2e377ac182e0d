/*
 * Opens the main menu with its camera, HUD and currency, and routes its buttons to the other
 * screens. ShowMenu is the single way in and rebuilds what depends on the session or the save, so
 * a screen that returns here needs no refresh of its own. The Select handlers play the click first
 * and then hide the menu, in most cases through LeaveMenu, before they hand control to the manager
 * of the next step. The managers are reached through their Instance references, each tested before
 * use, so a scene that lacks one loses only that part.
 */
#include "menus/MainMenu.h"

#include "controls/ControlManager.h"
#include "core/CoreManager.h"
#include "core/SessionData.h"
#include "core/StaticData.h"
#include "core/UIManager.h"
#include "economy/GameCurrencyUI.h"
#include "menus/GameHUD.h"
#include "menus/MenuSettings.h"
#include "menus/ScreenKit.h"
#include "menus/ShopMenu.h"
#include "menus/UnlockLogic.h"
#include "platform/base/Debug.h"
#include "platform/locale/Localization.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "publisher/PublisherSdk.h"
#include "rooms/RoomManager.h"
#include "save/DataUser.h"
#include "sound/AmbientManager.h"
#include "sound/AudioManager.h"
#include "view/CameraManager.h"

namespace {

// Seconds between showing the menu and asking for the frame rate check.
constexpr float kCheckFPSDelay = 1.5f;

void PlaySelect() {
  PlayInterface(InterfaceSound::select);
}

}  // namespace

void MainMenu::Awake() {
  Instance = this;
  if (GameObject* play = obj_play.get()) text_play = play->GetComponentInChildren<Text>(true);
}

void MainMenu::ShowMenu() {
  if (ControlManager* control = ControlManager::Instance.get()) {
    control->SetInputID(ControlManager::InputType::empty);
    control->ControlActivate();
  }
  // Sets the menu's own view each time, since the level or another screen may have left the camera
  // elsewhere.
  if (CameraManager* camera = CameraManager::Instance.get()) {
    camera->SetDistance(2048.0f);
    camera->GameSceneSmooth(0.0f);
    camera->RestoreGameSceneSmooth();
    camera->SetFollowOffset(StaticData::CameraMenuPos, false, 2.0f);
    camera->SetLookOffset(StaticData::CameraMenuLook, false, 2.0f);
  }
  if (GameHUD* hud = GameHUD::Instance.get()) hud->ShowGameHUD();
  if (GameCurrencyUI* currency = GameCurrencyUI::Instance.get()) currency->ShowCurrency();
  UIManager::ShowUI(UIManager::id::MenuMain);
  PublisherSdk::ShowCrossPromo();
  UpdatePlayText();
  if (Image* bonus = img_bonus.get()) {
    const SessionData* session = SessionData::data.get();
    // Assigned both ways, so the mark also disappears when the session is no longer a bonus level.
    bonus->enabled = session != nullptr && session->LevelType == SessionData::LvlType::bonus;
  }
  // The method is given by name as a string, so renaming CheckFPS means changing this text and the
  // entry in Reflect as well.
  Invoke("CheckFPS", kCheckFPSDelay);
  if (UnlockLogic* unlocks = UnlockLogic::Instance.get())
    unlocks->VerifyUnlock(true, true, true, true, true);
}

void MainMenu::UpdatePlayText() {
  const DataUser* user = DataUser::data.get();
  if (user == nullptr) return;
  const int room = user->cur_room;
  const int done = user->ThingsDoneIn(room);
  const int total = RoomManager::Instance ? RoomManager::Instance->GetThingsCount(room) : 0;
  // With 3 of 8 things done the headline is room_collect, with 8 of 8 it is room_done. Without a
  // room manager the total is 0, and 0 < 0 is false, so room_done is shown.
  const char* headline = done < total ? "room_collect" : "room_done";
  playText = "<size=45>" + Localization::Get(headline);
  // The second size tag takes over from the first, which makes the play line larger than the
  // headline above it. The tags stay outside the translated texts.
  playText = playText + "\n<size=80>" + Localization::Get("menu_play");
  SetText(text_play, playText);
}

// Hides the menu screen and the cross promotion that ShowMenu opened with it. The room line and
// the currency are left alone; callers hide those when they need to.
void MainMenu::HideMainMenu() {
  UIManager::HideUI(UIManager::id::MenuMain);
  PublisherSdk::HideCrossPromo();
}

void MainMenu::CheckFPS() {
  // ShowMenu schedules this on every opening. MenuSettings decides whether there is still
  // something to check and returns at once when there isn't.
  if (MenuSettings* settings = MenuSettings::Instance.get()) settings->CheckFPS();
}

// The currency display stays up here, unlike in SelectSettings, which hides it too.
void MainMenu::LeaveMenu() {
  HideMainMenu();
  if (GameHUD* hud = GameHUD::Instance.get()) hud->HideGameHUD();
}

void MainMenu::SelectPlay() {
  PlaySelect();
  // The menu is gone before PrepareLevel runs, so whatever that call shows doesn't share the
  // screen with it.
  LeaveMenu();
  if (AmbientManager* ambient = AmbientManager::Instance.get()) {
    ambient->NewAmbient();
    ambient->LowPass(false);
  }
  if (CoreManager* core = CoreManager::Instance.get()) core->PrepareLevel();
}

void MainMenu::SelectSettings() {
  PlaySelect();
  UIManager::ShowUI(UIManager::id::Settings);
  if (GameHUD* hud = GameHUD::Instance.get()) hud->HideGameHUD();
  // What is hidden here comes back through ShowMenu, which the settings screen calls when it
  // closes.
  if (GameCurrencyUI* currency = GameCurrencyUI::Instance.get()) currency->HideCurrency();
  HideMainMenu();
}

void MainMenu::SelectRooms() {
  PlaySelect();
  LeaveMenu();
  if (RoomManager* rooms = RoomManager::Instance.get()) rooms->ShowRoomSelection();
}

void MainMenu::SelectShop() {
  PlaySelect();
  ShopMenu* shop = ShopMenu::Instance.get();
  if (shop == nullptr) {
    // Leaving for a shop that is not there would strand the player on an empty screen.
    Debug::LogWarning("MainMenu: no ShopMenu in the scene; the menu stays");
    return;
  }
  LeaveMenu();
  shop->ShowShopMenu(false);
}

void MainMenu::SelectChest() {
  PlaySelect();
  LeaveMenu();
}

void MainMenu::SelectBonus() {
  PlaySelect();
  LeaveMenu();
}

void MainMenu::SelectSkins() {
  PlaySelect();
}

void MainMenu::ShopOfferVisibility(bool value) {
  SetActive(obj_shop_offer, value);
}

int MainMenu::ButtonsCount() const {
  // The cast lets ButtonsVisibility compare the count with a signed id without a negative id
  // turning into a huge unsigned one.
  return static_cast<int>(obj_buttons.size());
}

// Valid ids run from 0 to ButtonsCount() - 1. An id outside that range is reported, while an empty
// entry within it is skipped silently.
void MainMenu::ButtonsVisibility(int id, bool value) {
  if (id < 0 || id >= ButtonsCount()) {
    Debug::LogWarning("MainMenu: no feature button ", id);
    return;
  }
  if (GameObject* button = obj_buttons[static_cast<size_t>(id)].get()) button->SetActive(value);
}

void MainMenu::Reflect(TypeInfo<MainMenu>& t) {
  // The first four entries are the references filled from outside the code; text_play is missing
  // because Awake finds it below obj_play.
  t.Field("obj_play", &MainMenu::obj_play)
      .Field("obj_buttons", &MainMenu::obj_buttons)
      .Field("obj_shop_offer", &MainMenu::obj_shop_offer)
      .Field("img_bonus", &MainMenu::img_bonus)
      .Method("ShowMenu", &MainMenu::ShowMenu)
      .Method("HideMainMenu", &MainMenu::HideMainMenu)
      .Method("CheckFPS", &MainMenu::CheckFPS)
      .Method("SelectPlay", &MainMenu::SelectPlay)
      .Method("SelectSettings", &MainMenu::SelectSettings)
      .Method("SelectRooms", &MainMenu::SelectRooms)
      .Method("SelectShop", &MainMenu::SelectShop)
      .Method("SelectChest", &MainMenu::SelectChest)
      .Method("SelectBonus", &MainMenu::SelectBonus)
      .Method("SelectSkins", &MainMenu::SelectSkins)
      .Method("ShopOfferVisibility", &MainMenu::ShopOfferVisibility);
}

PT_REGISTER_COMPONENT(MainMenu, Behaviour);
