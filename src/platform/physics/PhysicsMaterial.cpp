/*
 * Loads surface materials from JSON and combines the values of two touching surfaces. A static
 * initialiser registers the enum's names and the loader, so nothing has to call into this code to
 * set it up. BuildMaterial starts from a material with default values and overwrites a number only
 * once it has been read and has passed its range check, so a bad entry costs a warning, not the
 * whole material.
 */
#include "platform/physics/PhysicsMaterial.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/base/Debug.h"
#include "platform/reflect/FieldTraits.h"
#include "platform/reflect/TypeRegistry.h"

namespace {

// Warnings in the loaders' form: `file: /key: message`.
class MaterialReader final : public FieldReader {
 public:
  explicit MaterialReader(const std::string& file) : file_(file) {}
  void Warn(std::string_view jsonPath, std::string_view message) override {
    Debug::LogWarning(file_, ": ", jsonPath, ": ", message);
  }
  // Materials hold plain numbers and enums, so references are dropped and asset requests yield
  // null.
  void DeferRef(std::string, std::string, RefAssign) override {}
  std::shared_ptr<Asset> LoadAsset(std::type_index, const std::string&, std::string_view) override {
    return nullptr;
  }

 private:
  // Held by reference: the reader must not outlive the source whose file name it prints.
  const std::string& file_;
};

std::shared_ptr<Asset> BuildMaterial(const AssetSource& source) {
  const DataView doc = source.document.view();
  MaterialReader r(source.file);
  auto m = std::make_shared<PhysicsMaterial>();
  if (!doc.IsObject()) {
    r.Warn("", "expected an object");
    // A document that is not an object still yields a usable material with the default values, not
    // null.
    return m;
  }
  doc.ForEachMember([&](const std::string& key, DataView value) {
    const std::string at = "/" + key;
    if (key == "dynamicFriction" || key == "staticFriction" || key == "bounciness") {
      float v = 0;
      if (!FieldTraits<float>::Read(v, value, r, at)) return;
      // Friction has no upper limit: 1.5 is accepted for either friction but rejected for
      // bounciness, which then keeps its default.
      if (v < 0 || (key == "bounciness" && v > 1)) {
        r.Warn(at, key == "bounciness" ? "must be between 0 and 1" : "cannot be negative");
        return;
      }
      (key == "dynamicFriction"  ? m->dynamicFriction
       : key == "staticFriction" ? m->staticFriction
                                 : m->bounciness) = v;
    } else if (key == "frictionCombine") {
      FieldTraits<PhysicsMaterialCombine>::Read(m->frictionCombine, value, r, at);
    } else if (key == "bounceCombine") {
      FieldTraits<PhysicsMaterialCombine>::Read(m->bounceCombine, value, r, at);
    } else {
      r.Warn(at, "unknown key");
    }
  });
  return m;
}

[[maybe_unused]] const bool kRegistered = [] {
  TypeRegistry::RegisterEnum<PhysicsMaterialCombine>(
      {{"Average", 0}, {"Minimum", 1}, {"Multiply", 2}, {"Maximum", 3}});
  Resources::RegisterLoader(typeid(PhysicsMaterial), ".physicmat.json", true, &BuildMaterial);
  return true;
}();

}  // namespace

float PhysicsMaterial::Combine(float a, PhysicsMaterialCombine ruleA, float b,
                               PhysicsMaterialCombine ruleB) {
  // The enum's numeric order is the order of strength, so the values must not be rearranged. With
  // 0.6 under Average and 0.2 under Multiply, max picks Multiply and the result is 0.12.
  switch (std::max(ruleA, ruleB)) {
    case PhysicsMaterialCombine::Average:
      return (a + b) * 0.5f;
    case PhysicsMaterialCombine::Minimum:
      return std::min(a, b);
    case PhysicsMaterialCombine::Multiply:
      return a * b;
    case PhysicsMaterialCombine::Maximum:
      return std::max(a, b);
  }
  // Reached only by a value outside the four enumerators, such as a cast integer; it is treated as
  // Average.
  return (a + b) * 0.5f;
}

const PhysicsMaterial& PhysicsMaterial::Default() {
  static const PhysicsMaterial& material = *new PhysicsMaterial();
  return material;
}
