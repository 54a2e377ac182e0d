/*
 * Activates the object when the edition flag equals shouldBeShown, so false shows it wherever the
 * flag is false too.
 */
#include "menus/ChineseVisibility.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "publisher/PublisherSdk.h"

void ChineseVisibility::Awake() {
  gameObject()->SetActive(PublisherSdk::IsChinaApp() == shouldBeShown);
}

void ChineseVisibility::Reflect(TypeInfo<ChineseVisibility>& t) {
  t.Field("shouldBeShown", &ChineseVisibility::shouldBeShown);
}

PT_REGISTER_COMPONENT(ChineseVisibility, Behaviour);
