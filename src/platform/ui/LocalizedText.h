#pragma once
// Shows the text of a localisation term on the Text of its object, and again whenever the
// language changes.

#include <string>

#include "platform/scene/Behaviour.h"

template <typename T>
class TypeInfo;

class LocalizedText : public Behaviour {
 public:
  std::string term;

  void OnEnable() override;
  void OnDisable() override;
  // Sets a new term and shows it.
  void SetTerm(const std::string& newTerm);
  void Refresh();

  // Every enabled label shows its term again (the language changed).
  static void RefreshAll();

  static void Reflect(TypeInfo<LocalizedText>& t);
};
