#include "level/TrayCount.h"

#include <algorithm>
#include <cstdio>

#include "look/ParticleManager.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"

namespace {

// How fast a bounce settles back, per second.
constexpr float kSettle = 8.0f;
// Room for the longest label ("+2147483647<sprite=0>"), so that a rewrite never grows it.
constexpr size_t kLabelCapacity = 32;

}  // namespace

void TrayCount::Awake() {
  Instance = this;
  restScale_ = transform()->localScale();
  text_count = GetComponentInChildren<Text>(true);
  // Short strings live inside the string, up to 10 characters in a page, 15 natively:
  // "+1<sprite=0>" already takes more, and a catch in play must not allocate.
  if (Text* label = text_count.get()) label->text.reserve(kLabelCapacity);
  ResetCount();
}

void TrayCount::Update() {
  if (pop_ <= 1.0f) return;
  pop_ = Math::Lerp(pop_, 1.0f, std::min(1.0f, kSettle * Time::deltaTime));
  if (pop_ < 1.001f) pop_ = 1.0f;
  transform()->SetLocalScale(restScale_ * pop_);
}

void TrayCount::ResetCount() {
  count = 0;
  pop_ = 1.0f;
  transform()->SetLocalScale(restScale_);
  if (Text* label = text_count.get()) label->gameObject()->SetActive(false);
}

void TrayCount::AddCoin(const Vector3& position) {
  count += 1;
  if (ParticleManager* effects = ParticleManager::Instance.get())
    effects->PlayParticle(position, ParticleManager::kCoinGlint);
  Text* label = text_count.get();
  if (label == nullptr) return;
  label->gameObject()->SetActive(true);
  // Coins come back all through play: the label's text is rewritten in place, not rebuilt.
  char shown[kLabelCapacity];
  std::snprintf(shown, sizeof shown, "+%d<sprite=0>", count);
  label->text.assign(shown);
  pop_ = bounce;
  transform()->SetLocalScale(restScale_ * pop_);
}

void TrayCount::Reflect(TypeInfo<TrayCount>& t) {
  t.Field("bounce", &TrayCount::bounce);
}

PT_REGISTER_COMPONENT(TrayCount, Behaviour);
