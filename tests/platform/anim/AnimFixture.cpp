/*
 * Gives the animation tests' two probe components their reflected names and the event handlers
 * that disturb the animator. A handler notes its call first and then disables, deactivates,
 * destroys or swaps something, so the tests can see how playback copes when an event changes the
 * object it is playing on. The notes are static and remain readable after the probe is gone.
 */
#include "AnimFixture.h"

void AnimProbe::Reflect(TypeInfo<AnimProbe>& t) {
  t.Field("level", &AnimProbe::level)
      .Field("lit", &AnimProbe::lit)
      .Field("count", &AnimProbe::count)
      .Field("offset", &AnimProbe::offset)
      .Field("tint", &AnimProbe::tint)
      .Field("label", &AnimProbe::label)
      .Field("gauge", &AnimProbe::gauge)
      .Field("toggle", &AnimProbe::toggle)
      .Field("shade", &AnimProbe::shade)
      .Field("sweep", &AnimProbe::sweep);
}

PT_REGISTER_COMPONENT(AnimProbe, Behaviour);

std::vector<std::string> EventProbe::calls;
long EventProbe::tally = 0;

void EventProbe::disableAnimator() {
  Note("disableAnimator", "");
  // A probe without an animator is accepted here and only the call is noted.
  if (Animator* a = GetComponent<Animator>()) a->enabled = false;
}

void EventProbe::Deactivate() {
  Note("Deactivate", "");
  gameObject()->SetActive(false);
}

void EventProbe::DestroyAnimator() {
  Note("DestroyAnimator", "");
  Object::DestroyImmediate(GetComponent<Animator>());
}

// This destroys the probe along with its object, so the note comes first and no member may be
// touched afterwards.
void EventProbe::DestroyObject() {
  Note("DestroyObject", "");
  Object::DestroyImmediate(gameObject());
}

void EventProbe::SwapController(std::string path) {
  Note("SwapController", path);
  Animator* a = GetComponent<Animator>();
  // The new controller is put in place before Rebind, so that the animator binds to it and not to
  // the old one.
  a->controller.asset = Resources::Load<AnimatorController>(path);
  a->Rebind();
}

// The methods cover each argument form: none, text by value and by reference, int, float and bool.
void EventProbe::Reflect(TypeInfo<EventProbe>& t) {
  t.Field("tag", &EventProbe::tag)
      .Method("Mark", &EventProbe::Mark)
      .Method("Ping", &EventProbe::Ping)
      .Method("SetLevel", &EventProbe::SetLevel)
      .Method("SetRate", &EventProbe::SetRate)
      .Method("SetLit", &EventProbe::SetLit)
      .Method("Say", &EventProbe::Say)
      .Method("Tally", &EventProbe::Tally)
      .Method("disableAnimator", &EventProbe::disableAnimator)
      .Method("Deactivate", &EventProbe::Deactivate)
      .Method("DestroyAnimator", &EventProbe::DestroyAnimator)
      .Method("DestroyObject", &EventProbe::DestroyObject)
      .Method("SwapController", &EventProbe::SwapController);
}

PT_REGISTER_COMPONENT(EventProbe, Behaviour);
