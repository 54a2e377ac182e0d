// `<name>.mat.json`: a Material.
//   { "shader": "Lit", "color": "#d4a017", "mainTexture": "Textures/coin_star",
//     "mainTextureScale": [1, 1], "mainTextureOffset": [0, 0],
//     "floats": { "_Metallic": 0.9, "_Glossiness": 0.8 },
//     "colors": { "_EmissionColor": "#000000" }, "textures": { "_DetailTex": "Textures/noise" },
//     "keywords": ["_EMISSION"], "renderQueue": 3000, "enableInstancing": true }
// Textures are resource paths of `.tex.json` recipes. A texture that cannot be loaded is a
// warning; the material still loads without it.

#include <memory>
#include <string>

#include "platform/assets/DocReader.h"
#include "platform/assets/Resources.h"
#include "platform/render/Material.h"

namespace {

// Turns one parsed material document into a Material. The initialiser at the end hands
// BuildMaterial to Resources. BuildMaterial starts from a default Material and overwrites only the
// fields whose keys are present, so an absent key keeps its default. ReadTable and ReadTexture
// supply the named values and textures, which go in through the material's setters. One DocReader
// runs through all the steps, and values are read together with their JSON path so that warnings
// can point at the place.
std::shared_ptr<Texture> ReadTexture(DataView value, DocReader& r, const std::string& at) {
  std::string path;
  if (!FieldTraits<std::string>::Read(path, value, r, at)) return nullptr;
  // The cast gives null both for a failed load and for an asset of another type, so callers need
  // just one null check.
  return std::dynamic_pointer_cast<Texture>(r.LoadAsset(typeid(Texture), path, at));
}

// { "name": value, ... } through `set`.
template <typename V, typename Set>
void ReadTable(DataView doc, const char* key, DocReader& r, Set set) {
  const DataView table = doc.Member(key);
  // An absent table is skipped before ExpectObject sees it, since every table is optional.
  if (!table || !r.ExpectObject(table, std::string("/") + key)) return;
  table.ForEachMember([&](const std::string& name, DataView value) {
    const std::string at = std::string("/") + key + "/" + name;
    V v{};
    // An entry that fails to read is never set, so GetFloat and GetColor return their caller's
    // fallback for that name.
    if (FieldTraits<V>::Read(v, value, r, at)) set(name, v);
  });
}

std::shared_ptr<Asset> BuildMaterial(const AssetSource& source) {
  DocReader r(source.file);
  const DataView doc = source.document.view();
  if (!r.ExpectObject(doc, "")) return nullptr;
  r.CheckKeys(doc, "",
              {"shader", "color", "mainTexture", "mainTextureScale", "mainTextureOffset", "floats",
               "colors", "textures", "keywords", "renderQueue", "enableInstancing"});
  auto m = std::make_shared<Material>();
  auto read = [&](const char* key, auto& field) {
    // decltype(field) is a reference here; decay_t strips it so that the traits of the plain type,
    // such as Vector2, are chosen.
    if (const DataView v = doc.Member(key))
      FieldTraits<std::decay_t<decltype(field)>>::Read(field, v, r, std::string("/") + key);
  };
  read("shader", m->shader);
  if (m->shader.empty()) {
    r.Warn("/shader", "cannot be empty; using \"Lit\"");
    m->shader = "Lit";
  }
  read("color", m->color);
  // An explicit null means no texture and skips the load.
  if (const DataView v = doc.Member("mainTexture"); v && !v.IsNull())
    m->mainTexture = ReadTexture(v, r, "/mainTexture");
  read("mainTextureScale", m->mainTextureScale);
  read("mainTextureOffset", m->mainTextureOffset);
  ReadTable<float>(doc, "floats", r, [&](const std::string& n, float v) { m->SetFloat(n, v); });
  ReadTable<Color>(doc, "colors", r, [&](const std::string& n, Color v) { m->SetColor(n, v); });
  if (const DataView v = doc.Member("textures"); v && r.ExpectObject(v, "/textures")) {
    v.ForEachMember([&](const std::string& name, DataView value) {
      if (auto texture = ReadTexture(value, r, "/textures/" + name))
        m->SetTexture(name, std::move(texture));
    });
  }
  std::vector<std::string> keywords;
  read("keywords", keywords);
  for (const std::string& k : keywords)
    m->EnableKeyword(k);
  read("renderQueue", m->renderQueue);
  // Runs after the read, so 3000 stays while -2 and 5001 both become -1.
  if (m->renderQueue < -1 || m->renderQueue > 5000) {
    r.Warn("/renderQueue", "must be -1 (the shader's) or 0 to 5000; using -1");
    m->renderQueue = -1;
  }
  read("enableInstancing", m->enableInstancing);
  return m;
}

[[maybe_unused]] const bool kRegistered = [] {
  Resources::RegisterLoader(typeid(Material), ".mat.json", true, &BuildMaterial);
  return true;
}();

}  // namespace
