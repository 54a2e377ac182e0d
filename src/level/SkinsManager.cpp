#include "level/SkinsManager.h"

#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"

bool FieldTraits<SkinsManager::Coins>::Read(SkinsManager::Coins& out, DataView v, FieldReader& r,
                                            const std::string& path) {
  if (!v.IsObject()) {
    field_detail::WrongKind(r, path, kind, v);
    return false;
  }
  bool ok = true;
  v.ForEachMember([&](const std::string& key, DataView value) {
    const std::string at = path + "/" + key;
    if (key == "obj") {
      ok = FieldTraits<std::vector<AssetRef<Prefab>>>::Read(out.obj, value, r, at) && ok;
    } else {
      r.Warn(at, "unknown key of coin templates");
      ok = false;
    }
  });
  return ok;
}

void FieldTraits<SkinsManager::Coins>::Write(const SkinsManager::Coins& v, DataWriter out) {
  FieldTraits<std::vector<AssetRef<Prefab>>>::Write(v.obj, out.Member("obj"));
}

void SkinsManager::Awake() {
  Instance = this;
}

const Prefab* SkinsManager::CoinTemplate(int type, int id) const {
  const bool known = type >= 0 && static_cast<size_t>(type) < coin_skins.size() && id >= 0 &&
                     static_cast<size_t>(id) < coin_skins[type].obj.size() &&
                     coin_skins[type].obj[id];
  if (!known) {
    Debug::LogWarning("SkinsManager: no coin template for skin [", type, ", ", id, "]");
    return nullptr;
  }
  return coin_skins[type].obj[id].get();
}

int SkinsManager::SkinCount(int type) const {
  if (type < 0 || static_cast<size_t>(type) >= coin_skins.size()) return 0;
  return static_cast<int>(coin_skins[static_cast<size_t>(type)].obj.size());
}

void SkinsManager::Reflect(TypeInfo<SkinsManager>& t) {
  t.Field("coin_skins", &SkinsManager::coin_skins)
      .Field("physMat_coins", &SkinsManager::physMat_coins)
      .Field("physMat_things", &SkinsManager::physMat_things);
}

PT_REGISTER_COMPONENT(SkinsManager, Behaviour);
