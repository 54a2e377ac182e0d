/*
 * Runs the end of a level from its outcome to the return to the room. ShowResults updates the
 * counters, progress and difficulty, stores the rewards in the session and starts a chain of
 * delayed calls: header, things, coins, then the continue button. The rewards are paid in the
 * coins step, just before the save and before isReadyToNext lets SkipOffer leave. ShowAnimOffer
 * and GetOffer form a side path that ends in ActivateOffer, which pays the same rewards a second
 * time and saves again.
 */
#include "economy/GameResults.h"

#include <string>

#include "analytics/ServiceManager.h"
#include "controls/ControlManager.h"
#include "core/CoreManager.h"
#include "core/IngameLogic.h"
#include "core/SessionData.h"
#include "core/StaticData.h"
#include "core/UIManager.h"
#include "economy/CurrencyManager.h"
#include "economy/Difficulty.h"
#include "economy/LevelOutcome.h"
#include "economy/LevelRewards.h"
#include "level/CoinsInstance.h"
#include "level/GameLevel.h"
#include "menus/ScreenKit.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/base/Debug.h"
#include "platform/device/Haptics.h"
#include "platform/locale/Localization.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"
#include "publisher/PublisherSdk.h"
#include "rooms/RoomManager.h"
#include "save/DataGame.h"
#include "save/DataManager.h"
#include "save/DataProgress.h"
#include "save/DataUser.h"
#include "save/SkinInUse.h"
#include "sound/AmbientManager.h"
#include "sound/AudioManager.h"

using FinishResult = IngameLogic::FinishResult;

namespace {

constexpr const char* kOfferReward = "rewardedGetDouble";

// Panels the scene did not set are skipped.
Ref<Animator> Panel(const std::vector<Ref<Animator>>& anims, size_t i) {
  return i < anims.size() ? anims[i] : Ref<Animator>();
}

// Without an IngameLogic the level counts as won.
FinishResult Outcome() {
  return IngameLogic::Instance ? IngameLogic::Instance->gameResult : FinishResult::win;
}

}  // namespace

void GameResults::Awake() {
  Instance = this;
  // The animators are looked up once here, because SetInteractable and PlayFromStart need them
  // each time a button changes state.
  if (Button* b = but_offer.get()) anim_offer = b->GetComponent<Animator>();
  if (Button* b = but_next.get()) anim_next = b->GetComponent<Animator>();
}

void GameResults::PlayOutcome() const {
  AudioManager* audio = AudioManager::Instance.get();
  if (IsSuccess(Outcome())) {
    if (audio != nullptr) {
      audio->PlaySuccess();
      audio->PlaySuccessVoice();
    }
    Haptics::Play(HapticType::Success);
  } else {
    if (audio != nullptr) {
      audio->PlayFailed();
      audio->PlayFailedVoice();
    }
    Haptics::Play(HapticType::Failure);
  }
}

void GameResults::ShowTerm(const Ref<Text>& label, const std::string& term) {
  // A label without a localiser leaves loc_string as it was.
  if (LocalizedText* loc = SetTerm(label, term)) loc_string = loc;
}

void GameResults::ShowResults(bool) {
  UIManager::ShowUI(UIManager::id::GameResults, false);
  UIManager::HideUI(UIManager::id::IngameHUD, true);
  // Counted before NextLevel runs, which schedules the next bonus level from this number.
  if (DataProgress* progress = DataProgress::data.get()) progress->lvl_finish += 1;
  if (AmbientManager* ambient = AmbientManager::Instance.get()) ambient->LowPass(true);
  // Closed until ShowAnimOfferSkip, so a press on continue during the animation does nothing.
  isReadyToNext = false;
  if (ControlManager* control = ControlManager::Instance.get())
    control->SetInputID(ControlManager::InputType::empty);

  for (const Ref<Animator>& anim : anims)
    PlayFromStart(anim, "off");
  SetInteractable(but_offer, false, anim_offer);
  SetInteractable(but_next, false, anim_next);
  PlayFromStart(anim_offer, "Disabled", 0);
  PlayFromStart(anim_next, "Disabled", 0);

  SessionData* session = SessionData::data.get();
  DataGame* game = DataGame::data.get();
  const FinishResult result = Outcome();
  const bool success = IsSuccess(result);
  std::string title;
  if (success) {
    if (DataProgress* progress = DataProgress::data.get()) progress->lvl_success += 1;
    PlayOutcome();
    if (game != nullptr) game->difficulty = DifficultyAfter(game->difficulty, true);
    title = "res_done" + std::to_string(Random::Range(0, 8));
    NextLevel();
  } else {
    if (session != nullptr) {
      // The failure is counted first, as FailureMovesProgressOn expects the current one to be
      // included. NextLevel then sets the count back to 0, so a third failure in a row moves on
      // and starts a new streak.
      session->Fails += 1;
      if (FailureMovesProgressOn(session->Fails, session->LevelType == SessionData::LvlType::bonus))
        NextLevel();
    }
    PlayOutcome();
    if (game != nullptr) game->difficulty = DifficultyAfter(game->difficulty, false);
    title = std::string("res_") + IngameLogic::FinishResultName(result);
  }
  if (session == nullptr) return;

  // Only computed and stored here; the balances change later, in ShowAnimCoins.
  session->RewardCoins = CoinReward(result, session->UsedCoins, CoinsOfSkinInUse());
  session->RewardGems = GemReward(result, session->CatchGems);

  ShowTerm(text_result, title);
  SetText(text_things,
          std::to_string(session->ThingsDone) + "/" + std::to_string(session->ThingsTotal));
  ShowRewards(session->RewardCoins, session->RewardGems);

  // The steps follow at 0.1, 0.2 and 0.25 seconds, so the rewards are paid and the continue button
  // opens about 0.55 seconds from here.
  Invoke("ShowAnimResult", 0.1f);
}

void GameResults::ShowRewards(int coins, int gems) {
  SetText(text_reward_coins, "+" + std::to_string(coins) + "<sprite=0>");
  SetText(text_reward_gems, "+" + std::to_string(gems) + "<sprite=1>");
  SetActive(obj_gems, gems > 0);
}

// Moves progress on by one step, after a success or after a failure that counts as one. A bonus
// level only plans the next bonus and gives back the skin; an ordinary level advances its room.
void GameResults::NextLevel() {
  SessionData* session = SessionData::data.get();
  DataUser* user = DataUser::data.get();
  if (session == nullptr || user == nullptr) return;
  session->Fails = 0;
  if (session->LevelType == SessionData::LvlType::bonus) {
    if (DataProgress* progress = DataProgress::data.get()) {
      // The next bonus is planned relative to the levels finished so far: with 12 finished and a
      // draw of 5 it is set to 17.
      progress->lvl_bonus = progress->lvl_finish +
                            Random::Range(StaticData::BonusLvlNext[0], StaticData::BonusLvlNext[1]);
      progress->lvl_bonus_id = -1;
    }
    // The skin kept in the temp fields comes back before the payout, so ShowAnimCoins credits the
    // bonus level's coins to it.
    user->coin_type = user->coin_type_temp;
    user->coin_id = user->coin_id_temp;
    return;
  }
  // A negative room turns into a huge index here, so the one check below catches it too.
  const auto room = static_cast<size_t>(user->cur_room);
  if (room >= user->things_done.size() || room >= user->random_thing.size()) {
    Debug::LogWarning("GameResults: no progress entry for room ", user->cur_room);
    return;
  }
  // Without a RoomManager the total is 0, so no thing is added.
  const int total =
      RoomManager::Instance ? RoomManager::Instance->GetThingsCount(user->cur_room) : 0;
  // With 4 of 10 things done this makes 5 and marks a new thing in the session. At 10 of 10 the
  // count stays and random_thing is set to -1 instead.
  if (user->things_done[room] < total) {
    user->things_done[room] += 1;
    session->NewThing = true;
  } else {
    user->random_thing[room] = -1;
  }
}

void GameResults::ShowAnimResult() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayWhoosh();
  PlayOutcome();
  PlayFromStart(Panel(anims, 0), "show", 0);
  Invoke("ShowAnimThings", 0.2f);
}

void GameResults::ShowAnimThings() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayWhoosh();
  PlayFromStart(Panel(anims, 1), "show");
  Invoke("ShowAnimCoins", 0.25f);
}

void GameResults::ShowAnimCoins() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayWhoosh();
  PlayFromStart(Panel(anims, 2), "show");
  const SessionData* session = SessionData::data.get();
  const DataUser* user = DataUser::data.get();
  if (CurrencyManager* currency = CurrencyManager::Instance.get();
      currency != nullptr && session != nullptr && user != nullptr) {
    // Paid before ShowAnimOfferSkip, which saves all data, so the save includes these rewards.
    currency->AddCoins(session->RewardCoins, user->coin_id, user->coin_type, true);
    currency->AddGems(session->RewardGems);
  }
  ShowAnimOfferSkip();
}

// Opens the way to the next level. It is called directly after the payout and after a taken offer,
// and by a timer when the offer is left unanswered.
void GameResults::ShowAnimOfferSkip() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayWhoosh();
  ShowTerm(text_offer_skip, "Continue");
  SetInteractable(but_next, true, anim_next);
  isReadyToNext = true;
  Resources::UnloadUnusedAssets();
  DataManager::SaveAllData();
}

void GameResults::ShowAnimOffer() {
  const SessionData* session = SessionData::data.get();
  // The amounts are copied so that the label and the later payout use the same numbers.
  offer_coins = session != nullptr ? static_cast<int>(session->RewardCoins) : 0;
  offer_gems = session != nullptr ? static_cast<int>(session->RewardGems) : 0;
  // Owners of the reward doubler get the second payout at once, with no video and no button.
  if (DataUser::data && DataUser::data->iap_double_reward) {
    ActivateOffer();
    return;
  }
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayWhoosh();
  PublisherSdk::OnRewardedVideoButtonShown(kOfferReward);
  if (ServiceManager* services = ServiceManager::Instance.get())
    services->RewardAnalytic(StaticData::rewardType::rewardedGetDouble, false);
  SetText(text_offer, "<sprite=2>" + Localization::Get("reward_2x") + "\n+" +
                          std::to_string(offer_coins) + "<sprite=0> " + std::to_string(offer_gems) +
                          "<sprite=1>");
  ShowTerm(text_offer_skip, "reward_skip_no");
  SetInteractable(but_offer, true, anim_offer);
  // The continue button opens after this delay if the player ignores the offer; ActivateOffer
  // cancels the call when the offer is taken.
  Invoke("ShowAnimOfferSkip",
         PublisherSdk::IsPremium() ? StaticData::OfferSkipTimeNoAds : StaticData::OfferSkipTime);
}

void GameResults::GetOffer() {
  PlayInterface(InterfaceSound::select);
  // Disabled before the video is requested, so a second press cannot ask for another one. It is
  // enabled again if no video is available or the video is not completed.
  SetInteractable(but_offer, false, anim_offer);
  if (PublisherSdk::IsRewardedVideoAvailable()) {
    // The callback may come after this screen is gone, so it holds a Ref and checks it before use.
    Ref<GameResults> self = this;
    PublisherSdk::ShowRewardedVideo(
        [self](bool result) {
          if (GameResults* r = self.get()) r->AdsResultRewardCallback(result);
        },
        kOfferReward);
  } else {
    Debug::Log("NO RV AVAILABLE");
    SetInteractable(but_offer, true, anim_offer);
  }
}

void GameResults::AdsResultRewardCallback(bool result) {
  if (result) {
    if (ServiceManager* services = ServiceManager::Instance.get())
      services->RewardAnalytic(StaticData::rewardType::rewardedGetDouble, true);
    ActivateOffer();
  } else {
    Debug::Log("RV SKIPPED");
    SetInteractable(but_offer, true, anim_offer);
  }
}

void GameResults::ActivateOffer() {
  const DataUser* user = DataUser::data.get();
  if (CurrencyManager* currency = CurrencyManager::Instance.get();
      currency != nullptr && user != nullptr) {
    // This comes on top of the payout in ShowAnimCoins: a level that paid 300 coins pays 300 more,
    // and the panel shows 600.
    currency->AddCoins(offer_coins, user->coin_id, user->coin_type, true);
    currency->AddGems(offer_gems);
  }
  // The panel shows what the level paid in all, the offer included.
  if (const SessionData* session = SessionData::data.get())
    ShowRewards(session->RewardCoins + offer_coins, session->RewardGems + offer_gems);
  if (Animator* taken = Panel(anims, 3).get()) taken->enabled = true;
  PlayFromStart(Panel(anims, 3), "show");
  ShowTerm(text_offer_skip, "Continue");
  // The pending timer is dropped because the same step runs right below; otherwise it would run
  // twice.
  CancelInvoke("ShowAnimOfferSkip");
  ShowAnimOfferSkip();
}

void GameResults::SkipOffer() {
  // Presses are ignored until the rewards are paid and saved.
  if (!isReadyToNext) return;
  PlayInterface(InterfaceSound::select);
  UIManager::HideUI(UIManager::id::GameResults, false);
  AdsInterstitialCallback();
}

void GameResults::AdsInterstitialCallback() {
  UIManager::ShowUI(UIManager::id::Loading, false);
  // The loading screen stays up for a second before the room is loaded.
  Invoke("LoadMenu", 1.0f);
}

// Coins and level are paused before the room load is requested.
void GameResults::LoadMenu() {
  if (CoinsInstance::Instance) CoinsInstance::Instance->PauseCoins();
  if (GameLevel::Instance) GameLevel::Instance->Pause();
  if (ServiceManager::Instance) ServiceManager::Instance->GameFinish();
  if (CoreManager::Instance) CoreManager::Instance->LoadRoom();
}

void GameResults::ResultRewards() {
  AdsInterstitialCallback();
}

void GameResults::AdsInterstitialCallbackBeforeWin() {
  // ShowResults ignores its argument, so the value passed makes no difference.
  ShowResults(false);
}

void GameResults::Hide() {
  UIManager::HideUI(UIManager::id::GameResults, false);
}

void GameResults::Reflect(TypeInfo<GameResults>& t) {
  // Invoke and CancelInvoke find methods by these names, so a renamed step must change here and at
  // its calls.
  t.Field("anims", &GameResults::anims)
      .Field("text_result", &GameResults::text_result)
      .Field("text_things", &GameResults::text_things)
      .Field("text_reward_coins", &GameResults::text_reward_coins)
      .Field("text_reward_gems", &GameResults::text_reward_gems)
      .Field("text_offer", &GameResults::text_offer)
      .Field("text_offer_skip", &GameResults::text_offer_skip)
      .Field("obj_gems", &GameResults::obj_gems)
      .Field("but_offer", &GameResults::but_offer)
      .Field("but_next", &GameResults::but_next)
      .Method("ShowAnimResult", &GameResults::ShowAnimResult)
      .Method("ShowAnimThings", &GameResults::ShowAnimThings)
      .Method("ShowAnimCoins", &GameResults::ShowAnimCoins)
      .Method("ShowAnimOfferSkip", &GameResults::ShowAnimOfferSkip)
      .Method("ShowAnimOffer", &GameResults::ShowAnimOffer)
      .Method("GetOffer", &GameResults::GetOffer)
      .Method("SkipOffer", &GameResults::SkipOffer)
      .Method("ResultRewards", &GameResults::ResultRewards)
      .Method("AdsInterstitialCallbackBeforeWin", &GameResults::AdsInterstitialCallbackBeforeWin)
      .Method("Hide", &GameResults::Hide)
      .Method("LoadMenu", &GameResults::LoadMenu);
}

PT_REGISTER_COMPONENT(GameResults, Behaviour);
