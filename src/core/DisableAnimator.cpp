/*
 * Caches the Animator found on its object in Awake and disables it when disableAnimator is called;
 * without an Animator the call does nothing.
 */
#include "core/DisableAnimator.h"

#include "platform/anim/Animator.h"
#include "platform/reflect/TypeRegistry.h"

void DisableAnimator::Awake() {
  animator = GetComponent<Animator>();
}

void DisableAnimator::disableAnimator() {
  if (animator) animator->enabled = false;
}

void DisableAnimator::Reflect(TypeInfo<DisableAnimator>& t) {
  t.Method("disableAnimator", &DisableAnimator::disableAnimator);
}

PT_REGISTER_COMPONENT(DisableAnimator, Behaviour);
