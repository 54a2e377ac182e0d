/*
 * Imitates a store by queuing answers and delivering them later. The static calls go through
 * Later, which puts a closure with a due time into pending_ on the one component that Get finds or
 * creates; Update moves the due ones to running_ and calls them. The listener and the premium flag
 * live at file level, so they outlast that component, while queued answers go with it. A rewarded
 * video bypasses the queue once its card is up: the card holds the callback.
 */
#include "publisher/SandboxStore.h"

#include <optional>
#include <utility>

#include "platform/app/Application.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "publisher/PublisherSdk.h"
#include "publisher/SandboxVideo.h"

namespace {

struct SandboxPrice {
  const char* productId;
  const char* price;
};

// Local prices, one per product of the store listing.
constexpr SandboxPrice kPrices[] = {
    {"com.quorbel.pushtopia.noads", "$2.99"},     {"com.quorbel.pushtopia.rewarddouble", "$1.99"},
    {"com.quorbel.pushtopia.superpack", "$9.99"}, {"com.quorbel.pushtopia.coins1", "$0.99"},
    {"com.quorbel.pushtopia.coins2", "$2.99"},    {"com.quorbel.pushtopia.coins3", "$4.99"},
    {"com.quorbel.pushtopia.gems1", "$0.99"},     {"com.quorbel.pushtopia.gems2", "$2.99"},
    {"com.quorbel.pushtopia.gems3", "$7.99"},
};

// Empty means the command line decides; a value, true or false, overrides it. Reset leaves this
// alone.
std::optional<bool> g_forced;
bool g_premium = false;
Ref<IPurchaseListener> g_listener;
Ref<SandboxStore> g_store;

}  // namespace

bool SandboxStore::active() {
  return g_forced.value_or(Application::store() == "sandbox");
}

void SandboxStore::SetActive(bool on) {
  g_forced = on;
}

void SandboxStore::Reset() {
  g_premium = false;
  g_listener = nullptr;
  if (SandboxStore* store = g_store.get()) store->pending_.clear();
}

std::string SandboxStore::Price(const std::string& productId) {
  for (const SandboxPrice& entry : kPrices) {
    if (productId == entry.productId) return entry.price;
  }
  // "-" doubles as the mark for "not sold" that Sells tests, so no entry in kPrices may use it as
  // a price.
  return "-";
}

bool SandboxStore::Sells(const std::string& productId) {
  return Price(productId) != "-";
}

SandboxStore* SandboxStore::Get() {
  if (SandboxStore* store = g_store.get()) return store;
  SandboxStore* store = GameObject::Create("SandboxStore")->AddComponent<SandboxStore>();
  g_store = store;
  return store;
}

void SandboxStore::Later(float delay, std::function<void()> call) {
  // A purchase asked for at 10.0 s falls due at 11.0 s. Unscaled time keeps the delay the same
  // when the game's time scale changes.
  Get()->pending_.push_back({Time::unscaledTime + delay, std::move(call)});
}

void SandboxStore::SubscribeOnInitFinished(const std::function<void()>& onInitFinished) {
  if (onInitFinished) Later(InitDelay, onInitFinished);
}

void SandboxStore::RegisterPurchaseDelegate(Ref<IPurchaseListener> listener) {
  g_listener = listener;
  Later(InitDelay, [] {
    // The listener is looked up when the answer runs, not when it was queued, so one registered
    // meanwhile gets the call and a null one is skipped.
    if (IPurchaseListener* shop = g_listener.get()) shop->OnInitializeSuccess();
  });
}

void SandboxStore::Purchase(const std::string& productId) {
  if (!Sells(productId)) {
    Debug::LogWarning("SandboxStore: no product \"", productId, "\"");
    Later(0.0f, [productId] {
      if (IPurchaseListener* shop = g_listener.get())
        shop->OnPurchaseFailure(productId, "unknown product");
    });
    return;
  }
  // Completion only informs the listener: the premium flag stays unset until EnablePremium is
  // called.
  Later(PurchaseDelay, [productId] {
    if (IPurchaseListener* shop = g_listener.get()) shop->OnPurchaseComplete(productId);
  });
}

void SandboxStore::EnablePremium() {
  g_premium = true;
}

bool SandboxStore::IsPremium() {
  return g_premium;
}

void SandboxStore::RequestGdprApplicability(const std::function<void(bool)>& callback) {
  // Zero delay still means a later Update, never a call from inside this method.
  if (callback) Later(0.0f, [callback] { callback(false); });
}

void SandboxStore::ShowRewardedVideo(const std::function<void(bool)>& onComplete) {
  std::shared_ptr<Prefab> prefab = Resources::Load<Prefab>(VideoPrefab);
  GameObject* card = prefab ? Object::Instantiate(prefab->root()) : nullptr;
  SandboxVideo* video = card != nullptr ? card->GetComponent<SandboxVideo>() : nullptr;
  if (video == nullptr) {
    Debug::LogWarning("SandboxStore: no video card in ", VideoPrefab, "; the video is skipped");
    if (card != nullptr) Object::Destroy(card);
    if (onComplete) Later(0.0f, [onComplete] { onComplete(false); });
    return;
  }
  video->onComplete = onComplete;
}

void SandboxStore::Update() {
  const float now = Time::unscaledTime;
  running_.clear();
  // Due answers keep the order they were queued in. After an erase the next entry slides into slot
  // i, so i advances only past entries that stay.
  for (size_t i = 0; i < pending_.size();) {
    if (pending_[i].due <= now) {
      running_.push_back(std::move(pending_[i]));
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // Answers may ask for more (a purchase right after initialising): those wait in pending_.
  for (Pending& answer : running_)
    answer.call();
  running_.clear();
}

PT_REGISTER_COMPONENT(SandboxStore, Behaviour);
