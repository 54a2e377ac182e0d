// `.tex.json` and `.cube.json` files: recipes read in full, blurred copies of other cubes,
// and strict reading of bad files.

#include <gtest/gtest.h>

#include "AssetDirFixture.h"
#include "platform/render/Texture.h"

namespace {

// Adds nothing to the asset directory fixture. It gives these tests a suite name of their own and
// a shared base for the two parameterised suites further down.
class TextureAssetTest : public AssetDirTest {};

// Turns a case's readable name into one GoogleTest accepts, since parameter names may hold only
// letters, digits and underscores: "key of another kind" becomes "key_of_another_kind". Names must
// also stay unique after this, so two cases in one table may not differ in punctuation alone.
std::string CaseName(const ::testing::TestParamInfo<BadFileCase>& c) {
  std::string name;
  // The cast to unsigned char in the body is needed because std::isalnum has undefined behaviour
  // for negative char values.
  for (const char* p = c.param.name; *p != '\0'; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

// One recipe holds a layer of each kind with its own keys, and mixes the ways to write a colour
// (hex with or without alpha, and a list of four numbers). The checker has opacity 0, so it is
// read but does not disturb the pixels checked at the end.
TEST_F(TextureAssetTest, CoinFaceRecipeReadsEveryKind) {
  Resource("Textures/coin_star.tex.json", R"({
    "size": [64, 32], "wrap": "Clamp", "filter": "Bilinear", "seed": 4,
    "layers": [
      { "type": "fill", "color": "#d4a017" },
      { "type": "linearGradient", "from": [0, 0], "to": [1, 1], "stops": [[0, "#ffffff40"], [1, "#00000040"]] },
      { "type": "radialGradient", "center": [0.5, 0.5], "radius": 0.5,
        "stops": [[0, [1, 1, 1, 0]], [1, [0, 0, 0, 0.3]]], "blend": "multiply" },
      { "type": "noise", "scale": 8, "octaves": 3, "persistence": 0.6, "seed": 2, "opacity": 0.1 },
      { "type": "stripes", "count": 6, "angle": 45, "width": 0.3, "softness": 0.05,
        "color": "#ffffff", "background": "#00000000", "blend": "screen", "opacity": 0.2 },
      { "type": "checker", "count": 4, "color": "#ff0000", "background": "#0000ff", "opacity": 0 },
      { "type": "emblem", "shape": "star", "center": [0.5, 0.5], "size": 0.6, "rotation": 10,
        "points": 5, "innerRatio": 0.5, "softness": 0.01, "emboss": 0.7, "color": "#fff0a0",
        "tint": "#ffffffff" } ] })");
  const auto t = Resources::Load<Texture>("Textures/coin_star");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 64);
  EXPECT_EQ(t->height, 32);
  EXPECT_EQ(t->wrap, TextureWrap::Clamp);
  EXPECT_EQ(t->filter, TextureFilter::Bilinear);
  // Four bytes per pixel, so 64 * 32 * 4 = 8192 bytes.
  ASSERT_EQ(t->pixels.size(), 64u * 32 * 4);
  // The emblem's pale gold at the centre; the darker body in a corner.
  EXPECT_GT(t->pixels[(16 * 64 + 32) * 4 + 2], 120);
  // Offset 2 picks the blue byte, here of pixel (1, 1). Blue tells the two golds apart: the fill
  // has 0x17 = 23 and the emblem 0xa0 = 160, which leaves room for the gradients, noise and
  // stripes on either side of the limits 100 and 120.
  EXPECT_LT(t->pixels[(1 * 64 + 1) * 4 + 2], 100);
}

// Covers three forms of cube file: a sky with sun, clouds and stars, a blurred copy that names
// another cube as its source, and a blurred sky without a source.
TEST_F(TextureAssetTest, SkyAndItsBlurredCopy) {
  Resource("Skies/sunset.cube.json", R"({
    "size": 16, "zenith": "#2c1e5a", "horizon": "#ff8a3d", "ground": "#3a2a40",
    "exponent": 0.5, "groundExponent": 0.3, "seed": 3,
    "sun": { "direction": [0, 0.1, 1], "color": "#ffd27a", "size": 3, "glow": 20, "intensity": 0.8 },
    "clouds": { "color": "#ffb0a0", "coverage": 0.4, "scale": 3, "softness": 0.1, "opacity": 0.8,
                "minElevation": 0.02, "maxElevation": 0.5 },
    "stars": { "density": 0.01, "color": "#ffffff" } })");
  // The source is named as in Resources::Load, without the extension. The copy sets its own size,
  // 4 against the sky's 16.
  Resource("Skies/sunset_fog.cube.json", R"({ "source": "Skies/sunset", "size": 4, "blur": 0.4 })");
  Resource("Skies/day_soft.cube.json", R"({ "size": 8, "blur": 0.3 })");
  const auto sky = Resources::Load<Cubemap>("Skies/sunset");
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->size, 16);
  const auto fog = Resources::Load<Cubemap>("Skies/sunset_fog");
  ASSERT_NE(fog, nullptr);
  EXPECT_EQ(fog->size, 4);
  // A face has 4 * 4 texels of four bytes each.
  EXPECT_EQ(fog->faces[0].size(), 4u * 4 * 4);
  ASSERT_NE(Resources::Load<Cubemap>("Skies/day_soft"), nullptr);
}

// Each row gives a name, the file's text, the warning expected after the file name, and whether
// the asset still loads. A bad key or value costs a warning but not the texture; the row whose
// root is not an object is the one that gives null. The paths count from zero:
// "/layers/0/stops/1/0" is the position of the second stop, 0.2, which comes after 0.5.
const BadFileCase kBadTextures[] = {
    {"unknown layer type", R"({"layers": [{"type": "plasma"}]})",
     "/layers/0/type: unknown enum value \"plasma\"", true},
    {"key of another kind", R"({"layers": [{"type": "fill", "radius": 1}]})",
     "/layers/0/radius: unknown key", true},
    {"layer without type", R"({"layers": [{"color": "#ffffff"}]})", "/layers/0: a layer needs",
     true},
    {"zero size", R"({"size": 0, "layers": [{"type": "fill"}]})", "/size: must be 1 to 4096", true},
    {"stops out of order",
     R"({"layers": [{"type": "noise", "stops": [[0.5, "#000000"], [0.2, "#ffffff"]]}]})",
     "/layers/0/stops/1/0: stops must be in rising order", true},
    {"bad colour", R"({"layers": [{"type": "fill", "color": "#12345"}]})",
     "/layers/0/color: expected a colour", true},
    {"unknown emblem", R"({"layers": [{"type": "emblem", "shape": "dragon"}]})",
     "/layers/0/shape: unknown enum value", true},
    {"no layers", R"({"size": 8})", "/layers: a texture needs a list of layers", true},
    {"unknown wrap", R"({"wrap": "Mirror", "layers": [{"type": "fill"}]})",
     "/wrap: unknown enum value", true},
    {"not an object", R"("gold")", "/: expected an object", false},
};

// WithParamInterface adds just the parameter. The base fixture is already a GoogleTest test, so
// TestWithParam would bring in a second one.
class BadTextureTest : public TextureAssetTest,
                       public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadTextureTest, WarnsNamingFileAndKey) {
  // Must come before the load, as each case is expected to log a warning.
  AllowProblems();
  Resource("Textures/bad.tex.json", GetParam().json);
  const auto t = Resources::Load<Texture>("Textures/bad");
  EXPECT_EQ(t != nullptr, GetParam().loads);
  if (t != nullptr) {
    // A texture that loads despite a bad key must still have a pixel buffer that matches its size.
    // The cast makes the whole product size_t, like the value it is compared with.
    EXPECT_EQ(t->pixels.size(), static_cast<size_t>(t->width) * t->height * 4);
  }
  EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("bad.tex.json: ") + GetParam().warning))
      << log.Problems();
}

INSTANTIATE_TEST_SUITE_P(TextureFiles, BadTextureTest, ::testing::ValuesIn(kBadTextures), CaseName);

// Same layout as the texture table. Here a source that cannot be loaded is what gives null. The
// key "zenith" is valid in a sky file, yet unknown once the file names a source, because the
// colours then come from the other cube.
const BadFileCase kBadCubes[] = {
    {"missing source", R"({"source": "Skies/none", "blur": 0.3})",
     "/source: cannot load asset \"Skies/none\"", false},
    {"sky key beside a source", R"({"source": "Skies/good", "zenith": "#ffffff"})",
     "/zenith: unknown key", true},
    {"sun pointing nowhere", R"({"size": 4, "sun": {"direction": [0, 0, 0]}})",
     "/sun/direction: cannot be zero", true},
    {"blur beyond one", R"({"size": 4, "blur": 3})", "/blur: must be 0 to 1", true},
    {"huge cube", R"({"size": 100000})", "/size: must be 1 to 1024", true},
    {"unknown cloud key", R"({"size": 4, "clouds": {"thickness": 2}})",
     "/clouds/thickness: unknown key", true},
};

class BadCubeTest : public TextureAssetTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadCubeTest, WarnsNamingFileAndKey) {
  AllowProblems();
  // Written for each case so that the row with the source "Skies/good" has only its extra key to
  // complain about. "Skies/none" is deliberately not written.
  Resource("Skies/good.cube.json", R"({"size": 4})");
  Resource("Skies/bad.cube.json", GetParam().json);
  EXPECT_EQ(Resources::Load<Cubemap>("Skies/bad") != nullptr, GetParam().loads);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("bad.cube.json: ") + GetParam().warning))
      << log.Problems();
}

INSTANTIATE_TEST_SUITE_P(CubeFiles, BadCubeTest, ::testing::ValuesIn(kBadCubes), CaseName);

}  // namespace
