#pragma once
// Recipes that paint textures and sky cubes on the CPU: gradients, noise, stripes, checkers
// and anti-aliased emblems (coin faces) in layers; skies from a gradient by elevation with a
// sun, clouds and stars; blurred, smaller copies of a cube for fog and reflections. Every
// recipe is deterministic: the same recipe and seed give the same pixels on every run.
//
// Texture coordinates in recipes run 0..1 across the texture, (0, 0) the top-left corner, y
// down (the way the image is stored and v is read). Emblem shapes are drawn upright.
// Colours are stored as given (no gamma conversion), clamped to 0..1.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Texture.h"

struct ColorStop {
  float position = 0;
  Color color;
};

enum class TextureLayerKind {
  Fill,
  LinearGradient,
  RadialGradient,
  Noise,
  Stripes,
  Checker,
  Emblem
};
// How a layer lands on the layers below it, weighted by its alpha × opacity.
enum class TextureBlend { Normal, Multiply, Add, Screen, Overlay };
enum class EmblemShape { Circle, Ring, Star, Diamond, Heart, Crown, Paw, Clover, Moon };

// One layer. Each kind reads the fields listed beside it; the rest are ignored.
struct TextureLayer {
  TextureLayerKind kind = TextureLayerKind::Fill;
  TextureBlend blend = TextureBlend::Normal;
  float opacity = 1;
  // Multiplies the layer's colour before it is blended.
  Color tint{1, 1, 1, 1};

  // Fill, Stripes, Checker, Emblem: the colour; Stripes and Checker: between stripes.
  Color color{1, 1, 1, 1};
  Color background{0, 0, 0, 0};
  // Gradients and Noise: the colour along the pattern's value 0..1, stops in order.
  std::vector<ColorStop> stops{{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}};
  // LinearGradient: value 0 at `from`, 1 at `to`.
  Vector2 from{0, 0};
  Vector2 to{0, 1};
  // RadialGradient, Emblem: the centre; RadialGradient: value 1 at `radius` from it.
  Vector2 center{0.5f, 0.5f};
  float radius = 0.5f;
  // Noise: cells across the texture (whole numbers tile), fbm octaves, amplitude per octave.
  float scale = 4;
  int octaves = 1;
  float persistence = 0.5f;
  uint32_t seed = 0;
  // Stripes: stripes across the texture, their angle (degrees, 0 = vertical stripes), the
  // stripe's share of each period and the edge blur (fraction of a period).
  // Checker: squares along each side.
  int count = 8;
  float angle = 0;
  float width = 0.5f;
  float softness = 0.0f;
  // Emblem: the shape, its width as a fraction of the texture, its turn (degrees,
  // clockwise), star and crown points, the star's inner radius (ring: inner/outer radius,
  // moon: the bite's size), and emboss (0..1): a bevelled, lit edge for struck metal.
  EmblemShape shape = EmblemShape::Star;
  float size = 0.6f;
  float rotation = 0;
  int points = 5;
  float innerRatio = 0.45f;
  float emboss = 0;
};

struct TextureRecipe {
  int width = 256;
  int height = 256;
  TextureWrap wrap = TextureWrap::Repeat;
  TextureFilter filter = TextureFilter::Trilinear;
  uint32_t seed = 1;
  // Painted bottom first over transparent black.
  std::vector<TextureLayer> layers;

  void Bake(Texture& out) const;
};

// A sky seen from inside: a gradient by elevation from the ground through the horizon to the
// zenith, a sun disc with its glow, a band of soft clouds, stars.
struct SkySun {
  Vector3 direction{0.3f, 0.6f, 0.7f};  // towards the sun
  Color color{1, 0.97f, 0.9f, 1};
  float size = 2.0f;   // disc radius, degrees
  float glow = 12.0f;  // glow falls to a third over this many degrees
  float intensity = 0.6f;
};

struct SkyClouds {
  Color color{1, 1, 1, 1};
  float coverage = 0.4f;  // 0 clear … 1 overcast
  float scale = 3;        // cloud cells across the sky
  float softness = 0.15f;
  float opacity = 0.9f;
  // Elevations (sine of the angle above the horizon) between which clouds fade in and out.
  float minElevation = 0.0f;
  float maxElevation = 0.8f;
};

struct SkyStars {
  float density = 0.002f;  // share of texels that hold a star
  Color color{1, 1, 1, 1};
};

struct SkyRecipe {
  int size = 128;  // per face
  Color zenith{0.25f, 0.5f, 0.95f, 1};
  Color horizon{0.75f, 0.87f, 1, 1};
  Color ground{0.35f, 0.38f, 0.42f, 1};
  // Horizon-to-zenith blend by elevation^exponent (below 1: the zenith colour reaches lower),
  // and horizon-to-ground by depth^groundExponent.
  float exponent = 0.6f;
  float groundExponent = 0.4f;
  std::optional<SkySun> sun;
  std::optional<SkyClouds> clouds;
  std::optional<SkyStars> stars;
  uint32_t seed = 1;

  void Bake(Cubemap& out) const;
  // The colour seen along `direction` (normalised).
  Color Sample(const Vector3& direction) const;
};

// Cube face layout (+X, -X, +Y, -Y, +Z, -Z; rows from the top as seen from inside): the
// direction through the centre of texel (x, y) of `face`, and back. The layout is the GL
// cube-map one, which is left-handed like the world, so a world direction samples the cube
// as it is.
Vector3 CubeTexelDirection(int face, int x, int y, int size);
void CubeDirectionTexel(const Vector3& direction, int size, int& face, int& x, int& y);

// `out` becomes `source` at `size` per face, each texel the weighted mean of the source over
// a cone of blur × 90 degrees around its direction: the fog and reflection cubes.
void BlurCubemap(const Cubemap& source, int size, float blur, Cubemap& out);
