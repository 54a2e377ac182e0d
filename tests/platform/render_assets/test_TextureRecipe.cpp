// Texture and sky recipes: deterministic, tiling, shapes upright and smooth-edged, blends as
// named, skies coloured by elevation, blurred copies that keep the light.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/render/TextureRecipe.h"

namespace {

// Reads one pixel as floats from 0 to 1. Rows follow each other without padding: in a texture 16
// wide, pixel (3, 32) starts at byte (32 * 16 + 3) * 4 = 2060. There is no bounds check, so x and
// y must lie inside the texture.
Color Pixel(const Texture& t, int x, int y) {
  const uint8_t* p = &t.pixels[(static_cast<size_t>(y) * t.width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Reads the single texel a direction falls in, with no blending of neighbours. The direction need
// not have unit length, but it must not be zero, as it is normalized first.
Color CubePixel(const Cubemap& c, const Vector3& direction) {
  int face, x, y;
  CubeDirectionTexel(glm::normalize(direction), c.size, face, x, y);
  const uint8_t* p = &c.faces[face][(static_cast<size_t>(y) * c.size + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// The default tolerance is two steps of an 8-bit channel, about 0.008, to absorb the rounding when
// colours are stored as bytes.
void ExpectColor(const Color& got, const Color& want, float tolerance = 2.0f / 255) {
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
  EXPECT_NEAR(got.a, want.a, tolerance);
}

// Recipes from here differ in nothing but the seed, so a difference between two baked textures
// comes from the seed.
TextureRecipe NoiseRecipe(uint32_t seed) {
  TextureRecipe r;
  r.width = r.height = 64;
  r.seed = seed;
  // Fields not named keep their defaults. Designated initializers must follow the order in which
  // the fields are declared, here and in the recipes below.
  r.layers.push_back({.kind = TextureLayerKind::Noise, .scale = 4, .octaves = 3});
  return r;
}

TEST(TextureRecipe, SameSeedSamePixelsAndNoiseThatTiles) {
  Texture a, b, c;
  NoiseRecipe(7).Bake(a);
  NoiseRecipe(7).Bake(b);
  NoiseRecipe(8).Bake(c);
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_NE(a.pixels, c.pixels);
  // Across the wrap the step between the last and first column is no bigger than steps
  // inside the texture.
  float inside = 0, across = 0;
  // Collects the largest red step between neighbours in a row, and separately the step from the
  // last column back to the first. Only the horizontal wrap is measured.
  for (int y = 0; y < a.height; ++y) {
    for (int x = 1; x < a.width; ++x)
      inside = std::max(inside, std::abs(Pixel(a, x, y).r - Pixel(a, x - 1, y).r));
    across = std::max(across, std::abs(Pixel(a, 0, y).r - Pixel(a, a.width - 1, y).r));
  }
  // Allows a fifth more than the largest inner step, plus one byte step for rounding. A visible
  // seam would exceed that.
  EXPECT_LE(across, inside * 1.2f + 1.0f / 255);
}

TEST(TextureRecipe, GradientsFollowTheirStops) {
  TextureRecipe r;
  r.width = 16;
  r.height = 64;
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  // The gradient runs straight down, so the column does not matter and the checks vary the row.
  r.layers.push_back({.kind = TextureLayerKind::LinearGradient,
                      .stops = {{0.25f, red}, {0.75f, blue}},
                      .from = {0, 0},
                      .to = {0, 1}});
  Texture t;
  r.Bake(t);
  // Row 0 has its centre at 0.5 / 64, before the first stop at 0.25, and row 63 lies past the last
  // stop at 0.75. Outside the stops the nearest stop's colour holds.
  ExpectColor(Pixel(t, 3, 0), red);
  ExpectColor(Pixel(t, 3, 63), blue);
  // Colours are taken at pixel centres: row 32 sits at 32.5 / 64 = 0.508, which is (0.508 - 0.25)
  // / 0.5 = 0.516 of the way from red to blue.
  ExpectColor(Pixel(t, 3, 32), Color::Lerp(red, blue, (32.5f / 64 - 0.25f) / 0.5f));

  r.layers = {{.kind = TextureLayerKind::RadialGradient,
               .stops = {{0, red}, {1, blue}},
               .center = {0.5f, 0.5f},
               .radius = 0.25f}};
  r.width = 64;
  // Bakes into the texture used before, which was 16 wide, so Bake has to resize it as well as
  // repaint it.
  r.Bake(t);
  // The texture's middle lies on a pixel corner, so the centre of pixel (32, 32) is half a pixel
  // off in both axes, about 0.7 pixels away. Over the radius of 0.25 that is 0.7 / 64 / 0.25 =
  // 0.044 of the way to blue. The corner pixel is beyond the radius and keeps the last stop.
  ExpectColor(Pixel(t, 32, 32), Color::Lerp(red, blue, 0.7f / 64 / 0.25f), 0.02f);
  ExpectColor(Pixel(t, 0, 0), blue);
}

TEST(TextureRecipe, BlendModesAndOpacity) {
  struct Case {
    TextureBlend blend;
    float opacity;
    Color expected;  // layer (0.5, 1, 0.25) over (0.5, 0.5, 0.5)
  };
  // Worked for blue, with 0.5 below and 0.25 on top: multiply gives 0.5 * 0.25 = 0.125, screen 1 -
  // 0.5 * 0.75 = 0.625, and normal at half opacity 0.375. Add clamps green, 0.5 + 1, to 1. Overlay
  // over exactly 0.5 gives the layer's own colour.
  const Case cases[] = {
      {TextureBlend::Normal, 1, {0.5f, 1, 0.25f, 1}},
      {TextureBlend::Normal, 0.5f, {0.5f, 0.75f, 0.375f, 1}},
      {TextureBlend::Multiply, 1, {0.25f, 0.5f, 0.125f, 1}},
      {TextureBlend::Add, 1, {1, 1, 0.75f, 1}},
      {TextureBlend::Screen, 1, {0.75f, 1, 0.625f, 1}},
      {TextureBlend::Overlay, 1, {0.5f, 1, 0.25f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.blend));
    TextureRecipe r;
    r.width = r.height = 2;
    // With no kind named, the layer acts as a plain fill of its colour. This opaque grey is the
    // base the second layer is blended over.
    r.layers.push_back({.color = {0.5f, 0.5f, 0.5f, 1}});
    r.layers.push_back({.blend = c.blend, .opacity = c.opacity, .color = {0.5f, 1, 0.25f, 1}});
    Texture t;
    r.Bake(t);
    ExpectColor(Pixel(t, 1, 1), c.expected);
  }
}

TEST(TextureRecipe, EmblemsAreDistinctUprightAndSmoothEdged) {
  std::set<std::vector<uint8_t>> masks;
  // Walks the enum by number, so Moon has to stay the last shape and the values must run from 0
  // without gaps. A shape added after Moon would not be tested.
  for (int s = 0; s <= static_cast<int>(EmblemShape::Moon); ++s) {
    SCOPED_TRACE(s);
    TextureRecipe r;
    r.width = r.height = 64;
    r.layers.push_back({.kind = TextureLayerKind::Emblem,
                        .color = {1, 1, 1, 1},
                        .shape = static_cast<EmblemShape>(s),
                        .size = 0.8f,
                        .emboss = 0.8f});
    Texture t;
    r.Bake(t);
    int covered = 0, partial = 0;
    std::vector<uint8_t> alpha;
    // Starts at 3 and steps by 4 to visit the alpha bytes alone. Values strictly between 10 and
    // 245 count as edge pixels.
    for (size_t i = 3; i < t.pixels.size(); i += 4) {
      alpha.push_back(t.pixels[i]);
      covered += t.pixels[i] > 127 ? 1 : 0;
      partial += t.pixels[i] > 10 && t.pixels[i] < 245 ? 1 : 0;
    }
    // The shape fills a fair share of its square (0.8 of the texture across).
    const float share = static_cast<float>(covered) / (0.64f * 64 * 64);
    // The emblem's square covers 0.8 * 0.8 = 0.64 of 4096 pixels, about 2621, so between roughly
    // 262 and 2359 pixels must be covered.
    EXPECT_GT(share, 0.1f);
    EXPECT_LT(share, 0.9f);
    EXPECT_GT(partial, 20) << "no anti-aliased edge";
    masks.insert(alpha);
  }
  // Equal masks collapse in the set, so a full count means no two shapes look the same.
  EXPECT_EQ(masks.size(), static_cast<size_t>(EmblemShape::Moon) + 1);

  // A star's top point is up (low rows), the bottom between two points is empty.
  TextureRecipe star;
  star.width = star.height = 64;
  star.layers.push_back({.kind = TextureLayerKind::Emblem, .shape = EmblemShape::Star, .size = 1});
  Texture t;
  star.Bake(t);
  EXPECT_GT(Pixel(t, 32, 3).a, 0.5f);
  EXPECT_LT(Pixel(t, 32, 60).a, 0.1f);
}

// A sky with no clouds or stars set, so that elevation and the sun decide the colour. The sun's
// direction is not of unit length.
SkyRecipe ClearSky() {
  SkyRecipe sky;
  sky.size = 32;
  sky.zenith = {0.1f, 0.3f, 0.9f, 1};
  sky.horizon = {0.8f, 0.9f, 1, 1};
  sky.ground = {0.3f, 0.3f, 0.3f, 1};
  sky.sun = SkySun{.direction = {0, 0.5f, 1}, .color = {1, 1, 0.8f, 1}, .size = 4};
  return sky;
}

TEST(SkyRecipe, ColoursByElevationWithTheSunWhereItStands) {
  Cubemap cube;
  ClearSky().Bake(cube);
  ASSERT_EQ(cube.size, 32);
  ExpectColor(CubePixel(cube, {0, 1, 0}), {0.1f, 0.3f, 0.9f, 1}, 0.05f);
  ExpectColor(CubePixel(cube, {0, -1, 0}), {0.3f, 0.3f, 0.3f, 1}, 0.05f);
  // Asks the recipe directly instead of a baked cube. Without byte rounding or texel offsets the
  // horizon colour can be held to a much tighter tolerance. The direction is at right angles to
  // the sun.
  ExpectColor(ClearSky().Sample({-1, 0, 0}), {0.8f, 0.9f, 1, 1}, 1e-3f);
  const Color sun = CubePixel(cube, {0, 0.5f, 1});
  EXPECT_GT(sun.r + sun.g, 1.9f);
  // Same elevation as the sun but on the opposite side, so the sky's own gradient is equal there
  // and the lower red shows that the sun is missing.
  const Color away = CubePixel(cube, {0, 0.5f, -1});
  EXPECT_LT(away.r, 0.6f);

  Cubemap again;
  ClearSky().Bake(again);
  for (int f = 0; f < 6; ++f)
    EXPECT_EQ(cube.faces[f], again.faces[f]);
}

// Each texel's direction must lead back to that same texel, for all 6 * 8 * 8 = 384 of them.
// Baking uses one mapping and lookup the other, so a mismatch would move or mirror parts of a sky.
TEST(SkyRecipe, TexelDirectionsRoundTrip) {
  const int size = 8;
  for (int face = 0; face < 6; ++face) {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        int f, tx, ty;
        CubeDirectionTexel(CubeTexelDirection(face, x, y, size), size, f, tx, ty);
        ASSERT_EQ(std::make_tuple(f, tx, ty), std::make_tuple(face, x, y));
      }
    }
  }
  // The faces look where their names say, rows from the top: +Y's top row is towards -Z.
  EXPECT_GT(CubeTexelDirection(0, 4, 4, size).x, 0.9f);
  EXPECT_GT(CubeTexelDirection(4, 4, 0, size).y, 0.5f);
  EXPECT_LT(CubeTexelDirection(2, 4, 0, size).z, -0.5f);
}

TEST(SkyRecipe, BlurredCopyIsSmallerSofterAndKeepsTheLight) {
  Cubemap sharp, soft;
  ClearSky().Bake(sharp);
  BlurCubemap(sharp, 8, 0.3f, soft);
  ASSERT_EQ(soft.size, 8);
  // Averages the red bytes per texel, so cubes of different sizes can be compared. The tolerance
  // of 8 below is on the 0 to 255 scale.
  auto mean = [](const Cubemap& c) {
    double sum = 0;
    for (const auto& f : c.faces)
      for (size_t i = 0; i < f.size(); i += 4)
        sum += f[i];
    return sum / (6.0 * c.size * c.size);
  };
  EXPECT_NEAR(mean(soft), mean(sharp), 8);
  // The sun spreads: dimmer at its centre, brighter a little way off.
  EXPECT_LT(CubePixel(soft, {0, 0.5f, 1}).b, CubePixel(sharp, {0, 0.5f, 1}).b);
  // This direction is about 17 degrees to the side of the sun's centre, where the sharp sky shows
  // little of it.
  EXPECT_GT(CubePixel(soft, {0.35f, 0.5f, 1}).r, CubePixel(sharp, {0.35f, 0.5f, 1}).r);
}

}  // namespace
