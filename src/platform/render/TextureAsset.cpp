// `<name>.tex.json` (a TextureRecipe) and `<name>.cube.json` (a SkyRecipe, or a blurred copy
// of another cube), baked when loaded. docs/content.md has the formats with examples.
//   { "size": 256, "wrap": "Clamp", "seed": 4, "layers": [
//       { "type": "radialGradient", "stops": [[0, "#fff3b0"], [1, "#d4a017"]] },
//       { "type": "emblem", "shape": "star", "size": 0.55, "color": "#b8860b", "emboss": 0.8 } ] }
//   { "size": 128, "zenith": "#3b7ddd", "horizon": "#cfe6ff", "ground": "#7d8a96",
//     "sun": { "direction": [0.4, 0.5, 0.8] }, "clouds": { "coverage": 0.3 } }
//   { "source": "Skies/clear", "size": 32, "blur": 0.3 }

#include <memory>
#include <sstream>
#include <string>

#include "platform/assets/DocReader.h"
#include "platform/assets/Resources.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/TextureRecipe.h"

namespace {

// At this limit a square texture takes 4096 * 4096 * 4 bytes, or 64 MiB.
constexpr int kMaxTextureSize = 4096;
constexpr int kMaxCubeSize = 1024;

// An absent key leaves `out` untouched, so the defaults already in the recipe stand. The path
// passed on names the exact value: "color" under /layers/2 becomes /layers/2/color, and at the top
// level, where `at` is empty, "wrap" becomes /wrap.
template <typename V>
void ReadKey(DataView spec, const char* key, V& out, DocReader& r, const std::string& at) {
  if (const DataView v = spec.Member(key)) FieldTraits<V>::Read(out, v, r, at + "/" + key);
}

// Seeds are whole numbers in data.
void ReadSeed(DataView spec, uint32_t& out, DocReader& r, const std::string& at) {
  // Starting from the current seed keeps it when the key is absent. The cast back keeps the low 32
  // bits, so -1 becomes 4294967295 and 4294967296 becomes 0.
  int64_t seed = out;
  ReadKey(spec, "seed", seed, r, at);
  out = static_cast<uint32_t>(seed);
}

// `value` within [lo, hi], else `fallback` with a warning.
template <typename V>
void Limit(V& value, V lo, V hi, V fallback, DocReader& r, const std::string& at) {
  // Asking whether the value is inside, not outside, also catches NaN, which fails both
  // comparisons. A value out of range is replaced, not moved to the nearest bound: a noise scale
  // of 5000 becomes 4, not 1024.
  if (value >= lo && value <= hi) return;
  std::ostringstream text;
  text << "must be " << lo << " to " << hi << "; using " << fallback;
  r.Warn(at, text.str());
  value = fallback;
}

// [[position, colour], ...] with positions rising.
void ReadStops(DataView spec, std::vector<ColorStop>& out, DocReader& r, const std::string& at) {
  const DataView list = spec.Member("stops");
  if (!list) return;
  const std::string path = at + "/stops";
  if (!list.IsArray() || list.size() < 1) {
    r.Warn(path, "expected [[position, colour], ...] with at least one stop");
    return;
  }
  // Gathered apart from `out`, so a list in which no stop can be used leaves the recipe's own
  // stops in place.
  std::vector<ColorStop> stops;
  for (size_t i = 0; i < list.size(); ++i) {
    const DataView s = list[i];
    const std::string sp = path + "/" + std::to_string(i);
    ColorStop stop;
    if (!s.IsArray() || s.size() != 2) {
      r.Warn(sp, "expected [position, colour]");
      continue;
    }
    if (!FieldTraits<float>::Read(stop.position, s[0], r, sp + "/0") ||
        !FieldTraits<Color>::Read(stop.color, s[1], r, sp + "/1"))
      continue;
    // Compared with the last stop kept, not the last one read: positions 0, 0.8, 0.5, 0.9 keep 0,
    // 0.8 and 0.9. Equal positions are allowed.
    if (!stops.empty() && stop.position < stops.back().position) {
      r.Warn(sp + "/0", "stops must be in rising order; the stop is left out");
      continue;
    }
    stops.push_back(stop);
  }
  if (!stops.empty()) out = std::move(stops);
}

// False means the layer's kind could not be told, because it is no object, has no type or has one
// that does not read; the caller then drops this layer and goes on with the next. Once the kind is
// known the layer is kept, with out-of-range values replaced by fallbacks. A new key needs both a
// read and an entry in its kind's key list.
bool ReadLayer(DataView spec, TextureLayer& l, DocReader& r, const std::string& at) {
  if (!r.ExpectObject(spec, at)) return false;
  if (!spec.Has("type")) {
    r.Warn(at,
           "a layer needs a \"type\" (fill, linearGradient, radialGradient, noise, stripes, "
           "checker, emblem)");
    return false;
  }
  // The kind is read first because it decides which of the other keys belong to the layer.
  if (!FieldTraits<TextureLayerKind>::Read(l.kind, spec.Member("type"), r, at + "/type"))
    return false;
  ReadKey(spec, "blend", l.blend, r, at);
  ReadKey(spec, "opacity", l.opacity, r, at);
  ReadKey(spec, "tint", l.tint, r, at);
  switch (l.kind) {
    case TextureLayerKind::Fill:
      r.CheckKeys(spec, at, {"type", "blend", "opacity", "tint", "color"});
      ReadKey(spec, "color", l.color, r, at);
      break;
    case TextureLayerKind::LinearGradient:
      r.CheckKeys(spec, at, {"type", "blend", "opacity", "tint", "from", "to", "stops"});
      ReadKey(spec, "from", l.from, r, at);
      ReadKey(spec, "to", l.to, r, at);
      ReadStops(spec, l.stops, r, at);
      break;
    case TextureLayerKind::RadialGradient:
      r.CheckKeys(spec, at, {"type", "blend", "opacity", "tint", "center", "radius", "stops"});
      ReadKey(spec, "center", l.center, r, at);
      ReadKey(spec, "radius", l.radius, r, at);
      // The lower bound keeps zero and negative radii out of the recipe.
      Limit(l.radius, 1e-4f, 100.0f, 0.5f, r, at + "/radius");
      ReadStops(spec, l.stops, r, at);
      break;
    case TextureLayerKind::Noise:
      r.CheckKeys(
          spec, at,
          {"type", "blend", "opacity", "tint", "scale", "octaves", "persistence", "seed", "stops"});
      ReadKey(spec, "scale", l.scale, r, at);
      Limit(l.scale, 0.01f, 1024.0f, 4.0f, r, at + "/scale");
      ReadKey(spec, "octaves", l.octaves, r, at);
      Limit(l.octaves, 1, 8, 1, r, at + "/octaves");
      ReadKey(spec, "persistence", l.persistence, r, at);
      ReadSeed(spec, l.seed, r, at);
      ReadStops(spec, l.stops, r, at);
      break;
    case TextureLayerKind::Stripes:
      r.CheckKeys(spec, at,
                  {"type", "blend", "opacity", "tint", "count", "angle", "width", "softness",
                   "color", "background"});
      ReadKey(spec, "angle", l.angle, r, at);
      ReadKey(spec, "width", l.width, r, at);
      Limit(l.width, 0.0f, 1.0f, 0.5f, r, at + "/width");
      ReadKey(spec, "softness", l.softness, r, at);
      // Stripes shares the count and the two colours with Checker. The key check below is for a
      // checker only: its list lacks angle, width and softness, which a stripes layer may rightly
      // have.
      [[fallthrough]];
    case TextureLayerKind::Checker:
      if (l.kind == TextureLayerKind::Checker)
        r.CheckKeys(spec, at, {"type", "blend", "opacity", "tint", "count", "color", "background"});
      ReadKey(spec, "count", l.count, r, at);
      Limit(l.count, 1, 1024, 8, r, at + "/count");
      ReadKey(spec, "color", l.color, r, at);
      ReadKey(spec, "background", l.background, r, at);
      break;
    case TextureLayerKind::Emblem:
      r.CheckKeys(spec, at,
                  {"type", "blend", "opacity", "tint", "shape", "center", "size", "rotation",
                   "points", "innerRatio", "softness", "emboss", "color"});
      ReadKey(spec, "shape", l.shape, r, at);
      ReadKey(spec, "center", l.center, r, at);
      ReadKey(spec, "size", l.size, r, at);
      Limit(l.size, 1e-3f, 4.0f, 0.6f, r, at + "/size");
      ReadKey(spec, "rotation", l.rotation, r, at);
      ReadKey(spec, "points", l.points, r, at);
      Limit(l.points, 2, 32, 5, r, at + "/points");
      ReadKey(spec, "innerRatio", l.innerRatio, r, at);
      ReadKey(spec, "softness", l.softness, r, at);
      ReadKey(spec, "emboss", l.emboss, r, at);
      ReadKey(spec, "color", l.color, r, at);
      break;
  }
  return true;
}

// Null comes back only when the document is not an object. Otherwise a texture is baked from
// whatever could be read, so a mistake in one layer costs that layer or value and not the whole
// asset.
std::shared_ptr<Asset> BuildTexture(const AssetSource& source) {
  DocReader r(source.file);
  const DataView doc = source.document.view();
  if (!r.ExpectObject(doc, "")) return nullptr;
  r.CheckKeys(doc, "", {"size", "wrap", "filter", "seed", "layers"});
  TextureRecipe recipe;
  if (const DataView size = doc.Member("size")) {
    // A whole number means a square, a pair means width and height: 512 gives 512 x 512 and [512,
    // 256] gives 512 x 256. The pair is read as floats and cut to whole numbers, so 100.9 becomes
    // 100.
    if (size.IsInt()) {
      FieldTraits<int>::Read(recipe.width, size, r, "/size");
      recipe.height = recipe.width;
    } else {
      Vector2 wh(static_cast<float>(recipe.width), static_cast<float>(recipe.height));
      if (FieldTraits<Vector2>::Read(wh, size, r, "/size")) {
        recipe.width = static_cast<int>(wh.x);
        recipe.height = static_cast<int>(wh.y);
      }
    }
    // Each side is checked by itself, so [8192, 64] ends up as 256 x 64 and the proportions
    // change.
    Limit(recipe.width, 1, kMaxTextureSize, 256, r, "/size");
    Limit(recipe.height, 1, kMaxTextureSize, 256, r, "/size");
  }
  ReadKey(doc, "wrap", recipe.wrap, r, "");
  ReadKey(doc, "filter", recipe.filter, r, "");
  ReadSeed(doc, recipe.seed, r, "");
  const DataView layers = doc.Member("layers");
  // This warns but does not stop the load: the recipe is still baked, with no layers.
  if (!layers.IsArray() || layers.size() == 0) {
    r.Warn("/layers", "a texture needs a list of layers");
  } else {
    for (size_t i = 0; i < layers.size(); ++i) {
      TextureLayer layer;
      // The index is the layer's place in the document, so paths in warnings stay right after an
      // earlier layer was dropped.
      if (ReadLayer(layers[i], layer, r, "/layers/" + std::to_string(i)))
        recipe.layers.push_back(std::move(layer));
    }
  }
  auto texture = std::make_shared<Texture>();
  recipe.Bake(*texture);
  return texture;
}

// Fills everything but the size. "size" and "blur" are in the key list because they may stand in
// the same document, but BuildCubemap reads them. The sun, clouds and stars stay unset unless
// their key holds an object.
void ReadSky(DataView doc, SkyRecipe& sky, DocReader& r) {
  r.CheckKeys(doc, "",
              {"size", "zenith", "horizon", "ground", "exponent", "groundExponent", "sun", "clouds",
               "stars", "seed", "blur"});
  ReadKey(doc, "zenith", sky.zenith, r, "");
  ReadKey(doc, "horizon", sky.horizon, r, "");
  ReadKey(doc, "ground", sky.ground, r, "");
  ReadKey(doc, "exponent", sky.exponent, r, "");
  Limit(sky.exponent, 0.01f, 100.0f, 0.6f, r, "/exponent");
  ReadKey(doc, "groundExponent", sky.groundExponent, r, "");
  Limit(sky.groundExponent, 0.01f, 100.0f, 0.4f, r, "/groundExponent");
  ReadSeed(doc, sky.seed, r, "");
  if (const DataView sun = doc.Member("sun"); sun && r.ExpectObject(sun, "/sun")) {
    // The part is created before its keys are read, so an empty object, "sun": {}, still gives a
    // sun with the default values. Clouds and stars work the same way.
    SkySun& s = sky.sun.emplace();
    r.CheckKeys(sun, "/sun", {"direction", "color", "size", "glow", "intensity"});
    ReadKey(sun, "direction", s.direction, r, "/sun");
    // A vector of no length points nowhere. Testing against a small bound catches nearly zero ones
    // such as [0, 0, 1e-7] too; longer vectors are kept as written, not normalised here.
    if (glm::length(s.direction) < 1e-6f) {
      r.Warn("/sun/direction", "cannot be zero; the sun stands overhead");
      s.direction = {0, 1, 0};
    }
    ReadKey(sun, "color", s.color, r, "/sun");
    ReadKey(sun, "size", s.size, r, "/sun");
    ReadKey(sun, "glow", s.glow, r, "/sun");
    ReadKey(sun, "intensity", s.intensity, r, "/sun");
  }
  if (const DataView clouds = doc.Member("clouds"); clouds && r.ExpectObject(clouds, "/clouds")) {
    SkyClouds& c = sky.clouds.emplace();
    r.CheckKeys(
        clouds, "/clouds",
        {"color", "coverage", "scale", "softness", "opacity", "minElevation", "maxElevation"});
    ReadKey(clouds, "color", c.color, r, "/clouds");
    ReadKey(clouds, "coverage", c.coverage, r, "/clouds");
    // A percentage written by mistake, such as 30, falls back to 0.4 and not to full cover.
    Limit(c.coverage, 0.0f, 1.0f, 0.4f, r, "/clouds/coverage");
    ReadKey(clouds, "scale", c.scale, r, "/clouds");
    ReadKey(clouds, "softness", c.softness, r, "/clouds");
    ReadKey(clouds, "opacity", c.opacity, r, "/clouds");
    ReadKey(clouds, "minElevation", c.minElevation, r, "/clouds");
    ReadKey(clouds, "maxElevation", c.maxElevation, r, "/clouds");
  }
  if (const DataView stars = doc.Member("stars"); stars && r.ExpectObject(stars, "/stars")) {
    SkyStars& s = sky.stars.emplace();
    r.CheckKeys(stars, "/stars", {"density", "color"});
    ReadKey(stars, "density", s.density, r, "/stars");
    Limit(s.density, 0.0f, 1.0f, 0.002f, r, "/stars/density");
    ReadKey(stars, "color", s.color, r, "/stars");
  }
}

// Builds a cube in one of two ways: a blurred copy of another cube when "source" is there, else a
// sky from its recipe. Size and blur are read before the choice because both ways use them. Null
// means the document is no object or the source could not be had.
std::shared_ptr<Asset> BuildCubemap(const AssetSource& source) {
  DocReader r(source.file);
  const DataView doc = source.document.view();
  if (!r.ExpectObject(doc, "")) return nullptr;
  int size = 128;
  float blur = 0;
  ReadKey(doc, "size", size, r, "");
  Limit(size, 1, kMaxCubeSize, 128, r, "/size");
  ReadKey(doc, "blur", blur, r, "");
  Limit(blur, 0.0f, 1.0f, 0.0f, r, "/blur");
  auto cube = std::make_shared<Cubemap>();
  // With a source the sky keys have no effect; ReadSky is not reached.
  if (doc.Has("source")) {
    r.CheckKeys(doc, "", {"source", "size", "blur"});
    std::string path;
    if (!FieldTraits<std::string>::Read(path, doc.Member("source"), r, "/source")) return nullptr;
    // The cast gives null both for a failed load and for an asset that is not a cube. This cube
    // then fails as well, and no default sky takes its place.
    const auto from =
        std::dynamic_pointer_cast<Cubemap>(r.LoadAsset(typeid(Cubemap), path, "/source"));
    if (from == nullptr) return nullptr;
    // Called even at blur 0, because the copy may have another size than its source.
    BlurCubemap(*from, size, blur, *cube);
    return cube;
  }
  SkyRecipe sky;
  ReadSky(doc, sky, r);
  // Set here since ReadSky leaves it alone; it must be in place before either Bake below.
  sky.size = size;
  // The blur reads one cube and writes another, so the sky is first baked into a temporary of the
  // same size. At blur 0 it goes straight into the result.
  if (blur > 0) {
    Cubemap sharp;
    sky.Bake(sharp);
    BlurCubemap(sharp, size, blur, *cube);
  } else {
    sky.Bake(*cube);
  }
  return cube;
}

// The lambda runs for its effects when the program's static objects are set up; the bool only
// gives it something to initialise. The numbers must match the enums' own values: reordering
// EmblemShape without changing them here would make "star" load as another shape.
[[maybe_unused]] const bool kRegistered = [] {
  TypeRegistry::RegisterEnum<TextureLayerKind>({{"fill", 0},
                                                {"linearGradient", 1},
                                                {"radialGradient", 2},
                                                {"noise", 3},
                                                {"stripes", 4},
                                                {"checker", 5},
                                                {"emblem", 6}});
  TypeRegistry::RegisterEnum<TextureBlend>(
      {{"normal", 0}, {"multiply", 1}, {"add", 2}, {"screen", 3}, {"overlay", 4}});
  TypeRegistry::RegisterEnum<EmblemShape>({{"circle", 0},
                                           {"ring", 1},
                                           {"star", 2},
                                           {"diamond", 3},
                                           {"heart", 4},
                                           {"crown", 5},
                                           {"paw", 6},
                                           {"clover", 7},
                                           {"moon", 8}});
  // The suffix and the type passed here tie each kind of file to its builder, so a .cube.json
  // document reaches BuildCubemap and never BuildTexture.
  Resources::RegisterLoader(typeid(Texture), ".tex.json", true, &BuildTexture);
  Resources::RegisterLoader(typeid(Cubemap), ".cube.json", true, &BuildCubemap);
  return true;
}();

}  // namespace
