// What a frame shows: objects where the camera puts them, the sky cube, light and shade,
// shadows, fog, blending and textures. Checked by pixel rules, not golden images.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RenderFixture.h"

namespace {

using RenderFrame = RenderTest;

// Sorts the screen's pixels into three groups. Those well within the projected front face must be
// the box's white, those well beyond all projected corners must be black, and the strip between is
// left unjudged because side faces and edge rounding land there.
TEST_F(RenderFrame, BoxCoversThePixelsItsCornersProjectTo) {
  Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0});
  const Color white{1, 1, 1, 1};
  const Vector3 centre{1.5f, 1, 0};
  const Vector3 size{1.2f, 0.5f, 1.2f};  // about a coin's proportions, seen edge on
  MakeObject(BoxMesh(size), MakeMaterial("Unlit", white), centre);
  Frame();

  // The screen box around the projected corners.
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  // The three low bits of i pick the signs, so all eight corners come up once. For i = 5 (binary
  // 101) they are +, -, +, giving the corner (1.5 + 0.6, 1 - 0.25, 0 + 0.6) = (2.1, 0.75, 0.6).
  for (int i = 0; i < 8; ++i) {
    const Vector3 corner =
        centre + size * 0.5f * Vector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const Vector3 s = camera->WorldToScreenPoint(corner);
    minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
    minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
  }
  // An assert rather than an expect, as pixel counts on a sliver of a box would say nothing.
  ASSERT_GT(maxX - minX, 8) << "the box is big enough on screen to judge";
  int inside = 0, outside = 0, wrongInside = 0, wrongOutside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Projected points are continuous, so each pixel is judged by its centre. Comparing px and
      // py straight with them relies on Pixel counting y in the same direction as
      // WorldToScreenPoint.
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const Rgb c = Pixel(x, y);
      // The front face (nearest) fills the inner part; nothing lies beyond the outer part.
      const Vector3 front0 = camera->WorldToScreenPoint(centre + Vector3(-0.6f, -0.25f, -0.6f));
      // Opposite corners of the face at z = -0.6, the one turned to the camera at z = -10. The
      // offsets are half of size, so they must change along with it.
      const Vector3 front1 = camera->WorldToScreenPoint(centre + Vector3(0.6f, 0.25f, -0.6f));
      // One pixel of margin on every side keeps partly covered edge pixels out of both groups.
      if (px > front0.x + 1 && px < front1.x - 1 && py > front0.y + 1 && py < front1.y - 1) {
        ++inside;
        if (!Near(c, white)) ++wrongInside;
      } else if (px < minX - 1 || px > maxX + 1 || py < minY - 1 || py > maxY + 1) {
        ++outside;
        if (!Near(c, {0, 0, 0, 1})) ++wrongOutside;
      }
    }
  }
  // Without a minimum count the two zero checks below would also pass when no pixel was classified
  // at all.
  EXPECT_GT(inside, 50);
  EXPECT_EQ(wrongInside, 0) << "of " << inside << " pixels inside the box";
  EXPECT_EQ(wrongOutside, 0) << "of " << outside << " pixels outside it";
}

TEST_F(RenderFrame, SkyShowsTheCubeFaceTheViewLooksAt) {
  // Six different colours in the order +X, -X, +Y, -Y, +Z, -Z, so a swapped or mirrored face
  // cannot match by chance.
  const std::vector<Color> faces = {{1, 0, 0, 1}, {0, 1, 1, 1}, {0, 1, 0, 1},
                                    {1, 0, 1, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
  Shader::SetGlobalTexture("_Skybox", ColourCube(faces));
  Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 1});
  camera->clearFlags = Camera::ClearFlags::Skybox;
  // Narrow enough that a view straight at one face keeps its centre pixel far from the
  // neighbouring faces.
  camera->fieldOfView = 40;
  struct Case {
    const char* what;
    Vector3 lookAt;
    int face;
  };
  // Up and down carry a z of 0.001 because a view exactly along the world's up axis has no defined
  // right-hand side. The camera stands at the origin, so each point to look at is also the view's
  // direction.
  const Case cases[] = {{"+X", {1, 0, 0}, 0},         {"-X", {-1, 0, 0}, 1},
                        {"+Z", {0, 0, 1}, 4},         {"-Z", {0, 0, -1}, 5},
                        {"down", {0, -1, 0.001f}, 3}, {"up", {0, 1, 0.001f}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    camera->transform()->LookAt(c.lookAt);
    Frame();
    EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), faces[static_cast<size_t>(c.face)]))
        << Pixel(kWidth / 2, kHeight / 2);
  }
  // Turned halfway between +Z and +X: +X lies on the right, as in a left-handed world.
  camera->transform()->LookAt({1, 0, 1});
  // At 45 degrees the seam between the two faces runs down the middle of the screen. The columns
  // read, kWidth - 4 and 3, each have three pixels between them and the border.
  Frame();
  EXPECT_TRUE(Near(Pixel(kWidth - 4, kHeight / 2), faces[0])) << Pixel(kWidth - 4, kHeight / 2);
  EXPECT_TRUE(Near(Pixel(3, kHeight / 2), faces[4])) << Pixel(3, kHeight / 2);
}

TEST_F(RenderFrame, FacesTowardTheSunAreBrighterThanFacesAway) {
  // A box turned 45° shows the camera two faces: one towards -X, one towards +X.
  Camera* camera = MakeCamera({0, 0, -6}, {0, 0, 0});
  // The turned box shows faces with normals (-0.7, 0, -0.7) and (0.7, 0, -0.7). Against this
  // direction the first gets about 0.7 + 0.14 of light before normalising and the second -0.7 +
  // 0.14, below zero, so only ambient light is left for it.
  MakeSun({1, 0, 0.2f});  // shining along +X: lights the -X face
  GameObject* box =
      MakeObject(BoxMesh({2, 2, 2}), MakeMaterial("Lit", {0.8f, 0.8f, 0.8f, 1}), {0, 0, 0});
  box->transform()->SetEulerAngles({0, 45, 0});
  Frame();
  // The turned faces satisfy |x| + |z| = 1.414, and 0.5 + 0.9 = 1.4 lies just behind them, so both
  // points project onto the middle part of their face.
  const Rgb towards = PixelAt(*camera, {-0.5f, 0, -0.9f});
  const Rgb away = PixelAt(*camera, {0.5f, 0, -0.9f});
  EXPECT_GT(towards.brightness(), away.brightness() + 150) << towards << " vs " << away;
  EXPECT_GT(away.brightness(), 20) << "ambient light reaches the face away from the sun";
}

// Hue in degrees, 0..360 (red 0, yellow 60).
float Hue(const Rgb& c) {
  // The largest channel picks a 120 degree sector and the difference of the other two moves the
  // hue within it. For (200, 160, 60) red leads, h = (160 - 60) / 140 = 0.71, and the hue is about
  // 43.
  const int hi = std::max({c.r, c.g, c.b});
  const int lo = std::min({c.r, c.g, c.b});
  // Greys have no hue, and returning here also avoids dividing by zero.
  if (hi == lo) return 0;
  const float d = static_cast<float>(hi - lo);
  float h = 0;
  if (hi == c.r) {
    h = static_cast<float>(c.g - c.b) / d;
  } else if (hi == c.g) {
    h = 2 + static_cast<float>(c.b - c.r) / d;
  } else {
    h = 4 + static_cast<float>(c.r - c.g) / d;
  }
  // Hues between magenta and red come out negative, and adding a full turn before fmod brings them
  // into range: (200, 50, 100) gives h = -0.33, so -20 becomes 340.
  return std::fmod(h * 60 + 360, 360);
}

// Keeps one gold material and one sun while the reflected sky changes, so any shift in the top
// face's colour comes from the reflection cube.
TEST_F(RenderFrame, GoldReadsGoldUnderEverySky) {
  Camera* camera = MakeCamera({0, 4, -3}, {0, 0, 0});
  MakeSun({0.3f, -1, 0.6f});
  Shader::EnableKeyword("ES3_SUPPORT");
  auto gold = MakeMaterial("Lit", {0.95f, 0.76f, 0.31f, 1});
  // A metal takes its look mainly from what it reflects, which is what lets a blue or violet sky
  // pull the hue away from gold.
  gold->SetFloat("_Metallic", 0.9f);
  gold->SetFloat("_Glossiness", 0.75f);
  MakeObject(BoxMesh({3, 0.5f, 3}), gold, {0, 0, 0});
  struct Sky {
    const char* what;
    Color colour;
  };
  const Sky skies[] = {{"clear", {0.45f, 0.7f, 1, 1}}, {"clouds", {0.6f, 0.66f, 0.75f, 1}},
                       {"day", {1, 0.96f, 0.88f, 1}},  {"morning", {0.75f, 0.95f, 0.85f, 1}},
                       {"pink", {1, 0.65f, 0.8f, 1}},  {"sunset", {0.55f, 0.35f, 0.75f, 1}}};
  for (const Sky& sky : skies) {
    SCOPED_TRACE(sky.what);
    // Only the global texture is replaced between frames. A cube of a single colour makes the
    // result independent of the direction the surface reflects.
    Shader::SetGlobalTexture("_ReflCube", ColourCube({sky.colour}));
    Frame();
    const Rgb top = PixelAt(*camera, {0, 0.25f, 0});
    // Between amber and yellow, and plainly coloured: not olive, not grey.
    EXPECT_GE(Hue(top), 25) << top;
    // Pure yellow is 60, so the upper limit stops short of it and of the greens beyond.
    EXPECT_LE(Hue(top), 55) << top;
    // Hue alone is not enough: (102, 101, 100) has hue 30 and still looks grey. The gap between
    // red and blue demands real saturation.
    EXPECT_GT(top.r - top.b, 80) << top;
  }
}

TEST_F(RenderFrame, BrightlyLitCreamSurfaceStaysCream) {
  Camera* camera = MakeCamera({0, 4, -3}, {0, 0, 0});
  // An intensity of 1.6 on a colour as pale as this drives the lighting past what a channel can
  // hold, which is the condition under test.
  MakeSun({0, -1, 0.2f}, 1.6f);
  auto cream = MakeMaterial("Lit", {0.95f, 0.88f, 0.75f, 1});
  cream->SetFloat("_Glossiness", 0.7f);
  MakeObject(BoxMesh({6, 0.5f, 6}), cream, {0, 0, 0});
  Frame();
  const Rgb top = PixelAt(*camera, {1, 0.25f, 1});
  // Over-bright, but scaled back as a whole rather than clipped per channel to white.
  EXPECT_GT(top.r, top.g) << top;
  // Channels clipped one by one would all reach 255, leaving red equal to green and blue above its
  // limit. The order red, green, blue with real gaps survives only if the ratios do.
  EXPECT_GT(top.g, top.b + 15) << top;
  EXPECT_LT(top.b, 225) << top;
}

// A box hovering over a floor, the sun straight above.
class ShadowScene : public RenderTest {
 protected:
  // The floor's top lies at y = 0 and the box spans y = 2 to 4, so its shadow falls on about -1 to
  // 1 in x and z. The camera's line to the origin passes the box's heights at z = -2 to -4, in
  // front of the box, so the shaded spot stays visible. The tiny x in the sun's direction keeps it
  // from being exactly vertical.
  void Build() {
    camera = MakeCamera({0, 12, -12}, {0, 0, 0});
    Light* sun = MakeSun({0.001f, -1, 0}, 0.8f);
    sun->shadowStrength = 0.9f;
    const auto grey = MakeMaterial("Lit", {0.45f, 0.45f, 0.45f, 1});
    MakeObject(BoxMesh({20, 1, 20}), grey, {0, -0.5f, 0}, {1, 1, 1}, "Floor");
    MakeObject(BoxMesh({2, 2, 2}), grey, {0, 3, 0}, {1, 1, 1}, "Box");
  }
  // Null until Build has run, so each test calls that before anything else.
  Camera* camera = nullptr;
};

// Takes the high quality reading first, at the level the fixture starts with, then lowers the
// level and draws the same scene again.
TEST_F(ShadowScene, BoxCastsASoftShadowAtHighQualityOnly) {
  Build();
  Frame();
  const Rgb under = PixelAt(*camera, {0, 0, 0});
  const Rgb open = PixelAt(*camera, {5, 0, 0});
  EXPECT_LT(under.brightness() + 150, open.brightness()) << under << " vs " << open;
  // Soft: the edge steps down over a few pixels, not one.
  int between = 0;
  // Walks across the shadow's edge, which lies near x = 1 because the box is 2 wide.
  for (float x = 0.5f; x < 1.5f; x += 0.02f) {
    const int b = PixelAt(*camera, {x, 0, 0}).brightness();
    // The margin of 20 at both ends leaves out full shadow and full light, so only the steps of
    // the edge are counted.
    if (b > under.brightness() + 20 && b < open.brightness() - 20) ++between;
  }
  EXPECT_GE(between, 2);

  QualitySettings::SetQualityLevel(1);
  Frame();
  // Here `open` still holds the reading from the first frame: the spot under the box must now be
  // as bright as the open floor was with shadows on.
  EXPECT_TRUE(std::abs(PixelAt(*camera, {0, 0, 0}).brightness() - open.brightness()) < 12)
      << "no shadows at quality 1";
}

TEST_F(ShadowScene, LitFloorHasNoAcne) {
  Build();
  Frame();
  // A copy, because the next Frame draws into pixels_ again and both images are needed for the
  // comparison.
  const std::vector<uint8_t> shadowed = pixels_;
  QualitySettings::SetQualityLevel(1);
  Frame();
  // Away from the box's shadow, the floor with shadows on is the floor with them off.
  int worst = 0;
  // Starts at x = 3, well clear of the shadow's edge at about x = 1, so any difference found comes
  // from the floor shading itself.
  for (float x = 3; x < 8; x += 0.25f) {
    for (float z = -6; z < 6; z += 0.25f) {
      const Vector3 s = camera->WorldToScreenPoint({x, 0, z});
      // Screen y counts up from the bottom while pixels_ stores the top row first, hence the flip:
      // s.y = 0.4 reads row kHeight - 1. The final factor is the four bytes of a pixel.
      const size_t i = (static_cast<size_t>(kHeight - 1 - static_cast<int>(s.y)) * kWidth +
                        static_cast<size_t>(s.x)) *
                       4;
      // Alpha is skipped. The bytes widen to int before the subtraction, so a darker pixel gives a
      // negative number rather than wrapping round.
      for (size_t c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(shadowed[i + c] - pixels_[i + c]));
    }
  }
  EXPECT_LE(worst, 3) << "a lit pixel darkened by its own shadow";
}

TEST_F(RenderFrame, FogTurnsFarObjectsIntoTheFogColour) {
  Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 1});
  const Color red{1, 0, 0, 1};
  const auto unlit = MakeMaterial("Unlit", red);
  MakeObject(BoxMesh(), unlit, {-0.6f, 0, 4}, {1, 1, 1}, "Near");
  // Its front face is at z = 79.5, past _FogEnd at 50 and therefore fully fogged, while the near
  // box's front at 3.5 lies before _FogStart at 10.
  MakeObject(BoxMesh({30, 30, 1}), unlit, {0, 0, 80}, {1, 1, 1}, "Far");
  RenderSettings::fog = true;
  Shader::SetGlobalFloat("_FogStart", 10);
  Shader::SetGlobalFloat("_FogEnd", 50);
  const Color cubeColour{0.2f, 0.8f, 0.4f, 1};
  Shader::SetGlobalTexture("_FogCube", ColourCube({cubeColour}));
  // Differs from the cube's colour so the result shows which of the two the shader used.
  RenderSettings::fogColor = {0, 0, 1, 1};
  struct Case {
    const char* what;
    bool fullPath;
    Color fog;
  };
  // The order matters for what follows the loop: the flat colour case runs last and leaves
  // ES3_SUPPORT off for the EDITOR_MODE check.
  for (const Case& c :
       {Case{"fog cube", true, cubeColour}, Case{"flat colour", false, {0, 0, 1, 1}}}) {
    SCOPED_TRACE(c.what);
    if (c.fullPath) {
      Shader::EnableKeyword("ES3_SUPPORT");
    } else {
      Shader::DisableKeyword("ES3_SUPPORT");
    }
    Frame();
    EXPECT_TRUE(Near(PixelAt(*camera, {-0.6f, 0, 3.5f}), red)) << "near stays clear";
    // Up and to the right, where the near box, which lies wholly at negative x, does not cover the
    // far one.
    const Rgb far = PixelAt(*camera, {8, 8, 79.5f});
    EXPECT_TRUE(Near(far, c.fog)) << far;
  }
  // Fog stays switched on in RenderSettings, so the keyword alone has to bring the plain red back.
  Shader::EnableKeyword("EDITOR_MODE");
  Frame();
  EXPECT_TRUE(Near(PixelAt(*camera, {8, 8, 79.5f}), red)) << "no fog in the authoring view";
}

TEST_F(RenderFrame, TransparentDrawsBlendOverOpaqueBackToFront) {
  Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0});
  MakeObject(BoxMesh({4, 4, 1}), MakeMaterial("Unlit", {0, 0, 1, 1}), {0, 0, 5}, {1, 1, 1}, "Back");
  // Two halves of glass: red nearer than green; the nearer one must end on top.
  MakeObject(BoxMesh({2, 2, 0.1f}), MakeMaterial("Particles", {0, 1, 0, 0.5f}), {0, 0, 1});
  MakeObject(BoxMesh({2, 2, 0.1f}), MakeMaterial("Particles", {1, 0, 0, 0.5f}), {0, 0, 0});
  Frame();
  // Blending in the opposite order would give (0.25, 0.5, 0.25), so the red and green channels
  // tell which pane was drawn last.
  const Rgb c = PixelAt(*camera, {0, 0, 0});
  // blue, then green at half, then red at half: (0.5, 0.25, 0.25).
  EXPECT_TRUE(Near(c, {0.5f, 0.25f, 0.25f, 1}, 16)) << c;
}

TEST_F(RenderFrame, TexturesAndVertexColoursTintTheSurface) {
  Camera* camera = MakeCamera({0, 0, -3}, {0, 0, 0});
  // Top row red, bottom row green: v = 0 is the top of the image.
  auto texture = std::make_shared<Texture>();
  texture->Resize(1, 2);
  // Point filtering keeps the two texels apart; smoothing would mix red and green across the face.
  texture->filter = TextureFilter::Point;
  texture->pixels = {255, 0, 0, 255, 0, 255, 0, 255};
  auto material = MakeMaterial("Unlit", {1, 1, 1, 1});
  material->mainTexture = texture;
  MakeObject(BoxMesh({2, 2, 0.1f}), material, {0, 0, 0});
  auto tinted = BoxMesh({0.5f, 0.5f, 0.1f});
  // One entry per vertex. Yellow over a white, untextured material shows the vertex colour
  // unchanged.
  tinted->colors.assign(tinted->vertices.size(), Color{1, 1, 0, 1});
  // Stands in front of the textured box and reaches only 0.25 to each side, so the samples at x =
  // -0.7 still see the texture.
  MakeObject(tinted, MakeMaterial("Unlit", {1, 1, 1, 1}), {0, 0, -0.5f}, {1, 1, 1}, "Tinted");
  Frame();
  EXPECT_TRUE(Near(PixelAt(*camera, {-0.7f, 0.6f, -0.05f}), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(PixelAt(*camera, {-0.7f, -0.6f, -0.05f}), {0, 1, 0, 1}));
  EXPECT_TRUE(Near(PixelAt(*camera, {0, 0, -0.55f}), {1, 1, 0, 1})) << "vertex colours";
}

}  // namespace
