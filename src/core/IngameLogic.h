#pragma once
// Play of one level: begins it, counts things caught and lost, runs the grace period after the
// last coin, settles the outcome exactly once and leaves a level early on request.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;

class IngameLogic : public Behaviour {
 public:
  enum class FinishResult { win = 0, no_coins = 1, thing_loosed = 2, not_all = 3 };
  static const char* FinishResultName(FinishResult result);

  static inline Ref<IngameLogic> Instance;

  bool isFinished = false;
  bool isNoCoins = false;
  float timer_no_coins = 0.0f;
  static constexpr float timer_no_coins_delay = 4.0f;
  FinishResult gameResult = FinishResult::win;

  void Awake() override;
  void Update() override;

  void BeginIngame();
  void VerifyFinish();
  void LooseThing();
  void LevelFinish(FinishResult res);
  void NoCoins();
  void BackToMenu();
  void LoadMenu();
  void ShowIngameHUD();
  void PrepareIngame();

  static void Reflect(TypeInfo<IngameLogic>& t);

 private:
  bool ThingsAccountedFor() const;
};
