#pragma once
// The results screen that ends every level: it counts the level, moves progress on (next
// thing, bonus schedule, difficulty), computes and pays the rewards in a short staged
// animation, saves, and waits for the player to continue back to the room menu. A doubling
// offer, paid by a rewarded video or granted to owners of the reward doubler, runs when the
// scene triggers it.

#include <string>
#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Animator;
class Button;
class GameObject;
class LocalizedText;
class Text;

class GameResults : public Behaviour {
 public:
  static inline Ref<GameResults> Instance;

  // [0] result header, [1] things counter, [2] rewards, [3] offer taken.
  std::vector<Ref<Animator>> anims;
  Ref<Text> text_result;
  Ref<Text> text_things;
  Ref<Text> text_reward_coins;
  Ref<Text> text_reward_gems;
  Ref<Text> text_offer;
  Ref<Text> text_offer_skip;
  Ref<GameObject> obj_gems;
  Ref<Button> but_offer;
  Ref<Button> but_next;

  Ref<Animator> anim_offer;
  Ref<Animator> anim_next;

  bool isReadyToNext = false;
  int offer_coins = 0;
  int offer_gems = 0;
  Ref<LocalizedText> loc_string;

  void Awake() override;

  void ShowResults(bool skip_fs = false);
  void NextLevel();
  void ShowAnimResult();
  void ShowAnimThings();
  void ShowAnimCoins();
  void ShowAnimOfferSkip();
  void ShowAnimOffer();
  void GetOffer();
  void AdsResultRewardCallback(bool result);
  void ActivateOffer();
  void SkipOffer();
  void AdsInterstitialCallback();
  void LoadMenu();
  void ResultRewards();
  void AdsInterstitialCallbackBeforeWin();
  void Hide();

  static void Reflect(TypeInfo<GameResults>& t);

 private:
  // The jingle, the cheer and the haptic pulse of the outcome.
  void PlayOutcome() const;
  // The term on `label`; a label's own localiser becomes loc_string.
  void ShowTerm(const Ref<Text>& label, const std::string& term);
  // The reward lines: coins, and gems only when there are some.
  void ShowRewards(int coins, int gems);
};
