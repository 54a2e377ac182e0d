#pragma once
// The coin templates of every skin, by coin type and coin id, and the physics materials of
// coins and things.

#include <memory>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Prefab.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;

class SkinsManager : public Behaviour {
 public:
  // The templates of one coin type, indexed by coin id.
  struct Coins {
    std::vector<AssetRef<Prefab>> obj;
  };

  static inline Ref<SkinsManager> Instance;

  std::vector<Coins> coin_skins;  // indexed by coin type: 0 and 1
  AssetRef<PhysicsMaterial> physMat_coins;
  AssetRef<PhysicsMaterial> physMat_things;

  void Awake() override;
  // The template of skin (type, id), or null (with a warning) when the scene has none.
  const Prefab* CoinTemplate(int type, int id) const;
  // How many skins `type` has; 0 for a type the scene does not list.
  int SkinCount(int type) const;

  static void Reflect(TypeInfo<SkinsManager>& t);
};

// In data: { "obj": [ "Coins/coin", ... ] }.
template <>
struct FieldTraits<SkinsManager::Coins> : ValueClone<SkinsManager::Coins> {
  static constexpr const char* kind = "coin templates";
  static bool Read(SkinsManager::Coins& out, DataView v, FieldReader& r, const std::string& path);
  static void Write(const SkinsManager::Coins& v, DataWriter out);
};
