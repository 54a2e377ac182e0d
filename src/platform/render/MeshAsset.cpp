// `<name>.mesh.json`: a mesh made by the builders of MeshBuilder.h, one part or several.
//   { "builder": "roundedBox", "size": [2, 1, 2], "radius": 0.2, "segments": 4 }
//   { "parts": [ { "builder": "cylinder", "radius": 0.6, "height": 0.2, "submesh": 0 },
//                { "builder": "sphere", "radius": 0.3, "position": [0, 0.5, 0],
//                  "rotation": [0, 45, 0], "scale": [1, 1.5, 1], "submesh": 1 } ] }
// Parameter names are the fields of the builder's shape (CylinderShape::bevel is "bevel");
// docs/content.md lists them. A part with an unknown builder is left out with a warning; a
// file that builds no triangle at all fails to load.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/DocReader.h"
#include "platform/assets/Resources.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"

namespace {

// The keys of one part, read into a shape's fields; whatever is left over is unknown.
class PartFields {
 public:
  PartFields(DataView spec, DocReader& r, std::string at)
      : spec_(spec), r_(r), at_(std::move(at)) {}

  template <typename V>
  void Read(const char* key, V& out) {
    // Recorded even when the document lacks the key, because WarnUnknown treats this list as the
    // set of accepted keys. A missing key leaves `out` at the shape's default.
    used_.emplace_back(key);
    if (const DataView v = spec_.Member(key)) FieldTraits<V>::Read(out, v, r_, at_ + "/" + key);
  }

  // Call it only after the part's builder entry has run: keys not yet passed to Read would be
  // reported as unknown.
  void WarnUnknown() const {
    spec_.ForEachMember([&](const std::string& key, DataView) {
      bool known = false;
      for (std::string_view k : used_)
        known = known || k == key;
      if (!known) r_.Warn(at_ + "/" + key, "unknown key");
    });
  }

  // Builder complaints name the JSON key: "size.x" is /size/0.
  MeshBuilder::WarningSink Sink() const {
    // The sink captures `this`, so it must not be called after the PartFields is gone.
    return [this](std::string_view parameter, std::string_view message) {
      std::string key(parameter);
      const size_t dot = key.find('.');
      if (dot != std::string::npos) {
        const char axis = key[dot + 1];
        // x gives 0, y gives 1 and any other letter gives 2. In the part at /parts/3, "size.y" is
        // reported as /parts/3/size/1; a parameter without a dot keeps its name.
        key = key.substr(0, dot) + "/" + std::to_string(axis == 'x' ? 0 : axis == 'y' ? 1 : 2);
      }
      r_.Warn(at_ + "/" + key, message);
    };
  }

 private:
  const DataView spec_;
  DocReader& r_;
  std::string at_;
  // Views, not copies: keys passed to Read must outlive this object, as string literals do.
  std::vector<std::string_view> used_;
};

// Shared by the three coin-like builders. With `segments` false the key is never recorded, so a
// hexToken that gives "segments" gets an unknown key warning and the shape keeps its default.
void ReadCoin(PartFields& f, CoinShape& s, bool segments) {
  f.Read("radius", s.radius);
  f.Read("thickness", s.thickness);
  f.Read("rimWidth", s.rimWidth);
  f.Read("rimHeight", s.rimHeight);
  f.Read("bevel", s.bevel);
  f.Read("bevelSegments", s.bevelSegments);
  if (segments) f.Read("segments", s.segments);
  f.Read("separateRim", s.separateRim);
}

// A plain function pointer is enough because the table's lambdas capture nothing; all they need
// comes in as arguments.
struct BuilderEntry {
  std::string_view name;
  void (*build)(PartFields&, MeshBuilder&);
};

// One row per builder: it fills a default shape from the part's keys, then builds it. Every Read
// has to come before the build call, or the value arrives too late to affect the geometry. A new
// row is found by BuildPart and listed in its warnings without further changes.
const BuilderEntry kBuilders[] = {
    {"box",
     [](PartFields& f, MeshBuilder& b) {
       BoxShape s;
       f.Read("size", s.size);
       b.Box(s);
     }},
    {"roundedBox",
     [](PartFields& f, MeshBuilder& b) {
       RoundedBoxShape s;
       f.Read("size", s.size);
       f.Read("radius", s.radius);
       f.Read("segments", s.segments);
       b.RoundedBox(s);
     }},
    {"cylinder",
     [](PartFields& f, MeshBuilder& b) {
       CylinderShape s;
       f.Read("radius", s.radius);
       f.Read("height", s.height);
       f.Read("segments", s.segments);
       f.Read("bevel", s.bevel);
       f.Read("bevelSegments", s.bevelSegments);
       b.Cylinder(s);
     }},
    {"cone",
     [](PartFields& f, MeshBuilder& b) {
       ConeShape s;
       f.Read("bottomRadius", s.bottomRadius);
       f.Read("topRadius", s.topRadius);
       f.Read("height", s.height);
       f.Read("segments", s.segments);
       b.Cone(s);
     }},
    {"sphere",
     [](PartFields& f, MeshBuilder& b) {
       SphereShape s;
       f.Read("radius", s.radius);
       f.Read("segments", s.segments);
       f.Read("rings", s.rings);
       b.Sphere(s);
     }},
    {"capsule",
     [](PartFields& f, MeshBuilder& b) {
       CapsuleShape s;
       f.Read("radius", s.radius);
       f.Read("height", s.height);
       f.Read("segments", s.segments);
       f.Read("rings", s.rings);
       b.Capsule(s);
     }},
    {"torus",
     [](PartFields& f, MeshBuilder& b) {
       TorusShape s;
       f.Read("radius", s.radius);
       f.Read("tubeRadius", s.tubeRadius);
       f.Read("segments", s.segments);
       f.Read("tubeSegments", s.tubeSegments);
       b.Torus(s);
     }},
    {"lathe",
     [](PartFields& f, MeshBuilder& b) {
       LatheShape s;
       f.Read("points", s.points);
       f.Read("segments", s.segments);
       f.Read("smoothingAngle", s.smoothingAngle);
       b.Lathe(s);
     }},
    {"extrude",
     [](PartFields& f, MeshBuilder& b) {
       ExtrudeShape s;
       f.Read("outline", s.outline);
       f.Read("depth", s.depth);
       f.Read("bevel", s.bevel);
       f.Read("bevelSegments", s.bevelSegments);
       f.Read("smoothingAngle", s.smoothingAngle);
       b.Extrude(s);
     }},
    {"gem",
     [](PartFields& f, MeshBuilder& b) {
       GemShape s;
       f.Read("radius", s.radius);
       f.Read("facets", s.facets);
       f.Read("tableRatio", s.tableRatio);
       f.Read("crownHeight", s.crownHeight);
       f.Read("girdleHeight", s.girdleHeight);
       f.Read("pavilionDepth", s.pavilionDepth);
       b.Gem(s);
     }},
    {"coin",
     [](PartFields& f, MeshBuilder& b) {
       CoinShape s;
       ReadCoin(f, s, true);
       b.Coin(s);
     }},
    {"hexToken",
     [](PartFields& f, MeshBuilder& b) {
       CoinShape s;
       ReadCoin(f, s, false);
       b.HexToken(s);
     }},
    {"scallopedChip",
     [](PartFields& f, MeshBuilder& b) {
       ChipShape s;
       // The coin fields sit in a nested struct, but their JSON keys stay at the part's top level
       // beside "scallops".
       ReadCoin(f, s.body, true);
       f.Read("scallops", s.scallops);
       f.Read("scallopDepth", s.scallopDepth);
       b.ScallopedChip(s);
     }},
};

// Joins the table's names in table order for warnings, starting "box, roundedBox, cylinder".
std::string BuilderNames() {
  std::string names;
  for (const BuilderEntry& e : kBuilders)
    names += std::string(names.empty() ? "" : ", ") + std::string(e.name);
  return names;
}

// One part into `mesh`: its placement, then its builder.
void BuildPart(DataView spec, const std::string& at, DocReader& r, Mesh& mesh) {
  if (!r.ExpectObject(spec, at)) return;
  // Reads the keys common to all builders through the same PartFields as the shape's own, so that
  // they too count as known.
  PartFields f(spec, r, at);
  std::string name;
  f.Read("builder", name);
  MeshPlacement placement;
  f.Read("position", placement.position);
  f.Read("rotation", placement.rotation);
  f.Read("scale", placement.scale);
  f.Read("submesh", placement.submesh);
  // Stays null when no row matches. The loop runs to the end, so if two rows shared a name the
  // later one would win.
  const BuilderEntry* entry = nullptr;
  for (const BuilderEntry& e : kBuilders)
    entry = e.name == name ? &e : entry;
  if (entry == nullptr) {
    // Tells a misspelt builder from a missing one. Both return before WarnUnknown, as without a
    // builder there is no telling which other keys are valid.
    r.Warn(at + "/builder", spec.Has("builder")
                                ? "unknown builder \"" + name + "\" (" + BuilderNames() + ")"
                                : "a part needs a \"builder\" (" + BuilderNames() + ")");
    return;
  }
  // Each part gets its own MeshBuilder over the same mesh, which is how several parts end up in
  // one. `f` is declared first and so outlives `b`, which holds a sink pointing into it.
  MeshBuilder b(mesh, f.Sink());
  // Set before the entry runs, since the entry calls the builder straight after reading its shape.
  b.SetPlacement(placement);
  entry->build(f, b);
  f.WarnUnknown();
}

std::shared_ptr<Asset> BuildMesh(const AssetSource& source) {
  DocReader r(source.file);
  const DataView doc = source.document.view();
  if (!r.ExpectObject(doc, "")) return nullptr;
  auto mesh = std::make_shared<Mesh>();
  // The presence of "parts" alone picks the form. Beside it any other top-level key, such as
  // "builder", is outside the accepted list, and a "parts" that is not an array does not fall back
  // to the single-part form.
  if (doc.Has("parts")) {
    r.CheckKeys(doc, "", {"parts"});
    const DataView parts = doc.Member("parts");
    if (!parts.IsArray()) {
      field_detail::WrongKind(r, "/parts", "array", parts);
    } else {
      for (size_t i = 0; i < parts.size(); ++i)
        BuildPart(parts[i], "/parts/" + std::to_string(i), r, *mesh);
    }
  } else {
    // The root itself is the part, so its path is empty and its keys are reported as "/radius" and
    // the like.
    BuildPart(doc, "", r, *mesh);
  }
  // Judged on the finished mesh, so one check covers an empty "parts" list, a "parts" of the wrong
  // kind and a file whose parts were all left out. If one part of three is bad, the other two
  // still load.
  if (mesh->triangleCount() == 0) {
    r.Warn("", "the mesh has no triangles; the load fails");
    return nullptr;
  }
  return mesh;
}

// The variable exists for its initialiser, which registers the loader during static
// initialisation; nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool kRegistered = [] {
  Resources::RegisterLoader(typeid(Mesh), ".mesh.json", true, &BuildMesh);
  return true;
}();

}  // namespace
