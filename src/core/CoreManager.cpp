/*
 * Leads from start-up to the menu and from the menu into a level. Start shows the loading screen
 * and has RoomManager prepare the rooms; PrepareMenu settles the next level type and then swaps
 * the loading screen for the main menu. PrepareLevel picks the thing, readies the coins and
 * requests the level, whose outcome comes back through one of two callbacks. The choices travel
 * between these steps in SessionData and the saved user and progress data.
 */
#include "core/CoreManager.h"

#include "controls/ControlManager.h"
#include "core/IngameLogic.h"
#include "core/SessionData.h"
#include "core/StaticData.h"
#include "core/UIManager.h"
#include "economy/CurrencyManager.h"
#include "level/CoinsInstance.h"
#include "level/GameLevel.h"
#include "level/SkinsManager.h"
#include "look/WeatherManager.h"
#include "menus/MainMenu.h"
#include "menus/MenuSettings.h"
#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Random.h"
#include "publisher/PublisherSdk.h"
#include "rooms/RoomManager.h"
#include "save/DataCurrency.h"
#include "save/DataProgress.h"
#include "save/DataUser.h"
#include "time/DaysManager.h"

void CoreManager::Awake() {
  Instance = this;
}

// The start-up waits for Start so that every manager of the scene has registered first.
void CoreManager::Start() {
  UIManager::ShowUI(UIManager::id::Loading, true);
  LoadGame();
}

void CoreManager::LoadGame() {
  if (RoomManager::Instance) RoomManager::Instance->PrepareBaseRooms();
}

void CoreManager::LoadRoom() {
  if (RoomManager::Instance && DataUser::data) {
    // Comes before cur_room is read, so a correction made by the check reaches LoadRoom.
    DataUser::data->CheckRoom(RoomManager::Instance->maxRooms);
    RoomManager::Instance->LoadRoom(DataUser::data->cur_room);
  }
}

void CoreManager::PrepareMenu() {
  if (ControlManager::Instance) ControlManager::Instance->StopInput();
  PublisherSdk::ShowGDPRBanner();
  PublisherSdk::ShowBanner();
  if (DaysManager::Instance) DaysManager::Instance->TryUpdateDays();
  if (WeatherManager::Instance) WeatherManager::Instance->RandomWeather();
  if (MenuSettings::Instance) MenuSettings::Instance->UpdateSettings();

  SessionData* session = SessionData::data.get();
  DataProgress* progress = DataProgress::data.get();
  DataUser* user = DataUser::data.get();
  if (session != nullptr && progress != nullptr && user != nullptr) {
    if (const SkinsManager* skins = SkinsManager::Instance.get()) {
      user->CheckSkin(skins->SkinCount(user->coin_type));
    }
    // The bonus level is due once the successes reach lvl_bonus: with lvl_bonus at 5, 4 successes
    // still give a simple level and 5 give the bonus.
    if (progress->lvl_success < progress->lvl_bonus) {
      session->LevelType = SessionData::LvlType::simple;
    } else {
      session->LevelType = SessionData::LvlType::bonus;
      // A negative id means no bonus level is chosen yet; -2 asks for level 0 and other negative
      // values for a random one. Once chosen, the level and its coin skin stay the same when the
      // menu is prepared again.
      if (progress->lvl_bonus_id < 0) {
        progress->lvl_bonus_id =
            progress->lvl_bonus_id == -2 ? 0 : Random::Range(0, StaticData::MaxBonusLvl);
        // The player's own skin is set aside before the bonus skin replaces it. Doing this only
        // while no level is chosen keeps a later pass from storing the bonus skin here instead.
        user->coin_id_temp = user->coin_id;
        user->coin_type_temp = user->coin_type;
        user->coin_type = Random::Range(0, 2);
        user->coin_id = Random::Range(0, user->coin_type == 0 ? 16 : 10);
      }
      const DataCurrency* currency = DataCurrency::data.get();
      // Contains is tested before At because the drawn skin may have no entry. The top-up is
      // outside the id test, so it applies whenever the menu finds the balance low: 99 coins get
      // 150 more, 100 get none.
      if (currency != nullptr && currency->coins.Contains(user->coin_type, user->coin_id) &&
          currency->coins.At(user->coin_type, user->coin_id) < 100 && CurrencyManager::Instance) {
        CurrencyManager::Instance->AddCoins(150, user->coin_id, user->coin_type, false);
      }
    }
  }
  UIManager::HideUI(UIManager::id::Loading);
  if (MainMenu::Instance) MainMenu::Instance->ShowMenu();
}

void CoreManager::PrepareLevel() {
  UIManager::ShowUI(UIManager::id::Loading);
  // CurThing has to be set before the level is requested below.
  ChooseThing();
  if (CoinsInstance::Instance) CoinsInstance::Instance->PrepareCoins();
  if (GameLevel::Instance) {
    // The callbacks hold a Ref and test it, so an outcome that arrives after this component is
    // gone is ignored.
    Ref<CoreManager> self(this);
    GameLevel::Instance->LoadGameLevel(
        [self] {
          if (self) self->onPrepareLevelDone();
        },
        [self] {
          if (self) self->onPrepareLevelFailed();
        });
  }
}

void CoreManager::ChooseThing() {
  SessionData* session = SessionData::data.get();
  DataUser* user = DataUser::data.get();
  if (session == nullptr || user == nullptr || RoomManager::Instance == nullptr) return;
  const int room = user->cur_room;
  const size_t r = static_cast<size_t>(room);
  // The room indexes both saved tables, so it must fit each: with 5 entries, room 5 is refused.
  // Thing 0 is then used and nothing is saved.
  if (room < 0 || r >= user->things_done.size() || r >= user->random_thing.size()) {
    Debug::LogWarning("CoreManager: room ", room, " is outside the saved room tables");
    session->CurThing = 0;
    return;
  }
  const int count = RoomManager::Instance->GetThingsCount(room);
  user->CheckRoomThings(room, count);
  // The number of things done is also the index of the next one: with 3 of 8 done, thing 3 is
  // next.
  if (user->things_done[r] < count) {
    session->CurThing = user->things_done[r];
    return;
  }
  // -1 means no replay is picked yet. A stored pick is used again, so retrying does not change the
  // thing.
  if (user->random_thing[r] == -1) {
    // A complete room replays a random thing other than the last one; with a single thing
    // there is no other, so that one is replayed.
    int pick = 0;
    // With one thing and CurThing at 0, the loop would never find a different value and would not
    // end.
    if (count > 1) {
      do {
        pick = Random::Range(0, count);
      } while (pick == session->CurThing);
    }
    user->random_thing[r] = pick;
  }
  session->CurThing = user->random_thing[r];
  user->Save();
}

void CoreManager::onPrepareLevelDone() {
  UIManager::HideUI(UIManager::id::Loading);
  if (IngameLogic::Instance) IngameLogic::Instance->BeginIngame();
}

void CoreManager::onPrepareLevelFailed() {
  // The room is in place: reloading it goes straight on to the menu.
  LoadRoom();
}

void CoreManager::Reflect(TypeInfo<CoreManager>& t) {
  t.Method("PrepareLevel", &CoreManager::PrepareLevel)
      .Method("LoadRoom", &CoreManager::LoadRoom)
      .Method("PrepareMenu", &CoreManager::PrepareMenu);
}

PT_REGISTER_COMPONENT(CoreManager, Behaviour);
