// Bad input draws something safe and says so once: unknown and broken shaders, missing
// materials and textures. Screenshots land as PNGs of the screen's size.

#include <gtest/gtest.h>

#include <fstream>

#include "RenderFixture.h"
#include "support/TempDir.h"

namespace {

using RenderRobust = RenderTest;

TEST_F(RenderRobust, BadShadersFallBackToTheSafeUnlitOnceWarned) {
  AllowProblems();
  Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0});
  // The statement has no closing semicolon, which is a syntax error in GLSL, so compiling it is
  // certain to fail.
  Shader::Register("Test/Broken", "void main() { o_Color = vec4(1.0, 0.0, 1.0, 1.0) }");
  // A valid shader registered the same way, and blue rather than the material's orange, so falling
  // back for every registered shader would be noticed.
  Shader::Register("Test/Fine",
                   "void main() { ClipToPlane(); o_Color = vec4(0.0, 0.0, 1.0, 1.0); }");
  const Color orange{1, 0.5f, 0, 1};
  struct Case {
    const char* shader;
    Color expected;
    // Null means the case must leave the log without any problem.
    const char* warning;
  };
  const Case cases[] = {
      {"Test/Broken", orange, "does not compile"},
      {"NoSuchShader", orange, "is not a known shader"},
      {"Test/Fine", {0, 0, 1, 1}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shader);
    // Warnings are counted per case, so those of the case before must be gone.
    log.Clear();
    GameObject* box = MakeObject(BoxMesh({3, 3, 1}), MakeMaterial(c.shader, orange), {0, 0, 0});
    Frame();
    // The second frame meets the same bad shader again; the count of exactly one below shows that
    // the warning is not repeated.
    Frame();
    const Rgb centre = PixelAt(*camera, {0, 0, -0.5f});
    EXPECT_TRUE(Near(centre, c.expected)) << centre;
    if (c.warning != nullptr) {
      EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), 1u) << log.Problems();
    } else {
      EXPECT_EQ(log.Problems(), "");
    }
    // Every case puts its box in the same place, so this one has to be gone before the next is
    // drawn.
    Object::DestroyImmediate(box);
  }
}

TEST_F(RenderRobust, MissingMaterialsAndTexturesNeverStopTheFrame) {
  AllowProblems();
  Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0});
  GameObject* bare = MakeObject(BoxMesh(), nullptr, {-2, 0, 0}, {1, 1, 1}, "Bare");
  // Goes one step beyond a null material: the renderer now has no material entry at all.
  bare->GetComponent<MeshRenderer>()->sharedMaterials.clear();
  // A texture that claims a size it has no pixels for draws as white.
  auto empty = std::make_shared<Texture>();
  // Setting the fields directly leaves pixels empty while the size claims 16 by 16.
  empty->width = 16;
  empty->height = 16;
  auto textured = MakeMaterial("Unlit", {0.5f, 1, 0.5f, 1});
  textured->mainTexture = empty;
  MakeObject(BoxMesh(), textured, {2, 0, 0});
  // Nothing to draw: no vertices.
  MakeObject(std::make_shared<Mesh>(), MakeMaterial("Lit", {1, 1, 1, 1}), {0, 2, 0});
  Frame();
  Frame();
  EXPECT_EQ(log.Count(LogLevel::Warning, "has no material"), 1u) << log.Problems();
  // The bare box is skipped, so the black background shows where it stands.
  EXPECT_EQ(PixelAt(*camera, {-2, 0, -0.5f}).brightness(), 0);
  // White times the material's colour is that colour, so the empty texture changes nothing.
  EXPECT_TRUE(Near(PixelAt(*camera, {2, 0, -0.5f}), {0.5f, 1, 0.5f, 1}));
}

TEST_F(RenderRobust, ScreenshotIsAPngOfTheScreensSize) {
  MakeCamera({0, 0, -10}, {0, 0, 0}, {0.2f, 0.4f, 0.6f, 1});
  Frame();
  TempDir dir;
  const std::string path = (dir / "shot.png").string();
  ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path));
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> head(24);
  // A PNG opens with an 8 byte signature, then the header chunk's 4 byte length and 4 byte type.
  // Width therefore starts at byte 16 and height at 20, and 24 bytes are enough for both.
  in.read(reinterpret_cast<char*>(head.data()), 24);
  ASSERT_EQ(in.gcount(), 24);
  EXPECT_EQ(std::string(head.begin() + 1, head.begin() + 4), "PNG");
  // PNG stores integers with the highest byte first: 0, 0, 1, 64 reads as 256 + 64 = 320.
  const auto be32 = [&](int at) {
    return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
  };
  EXPECT_EQ(be32(16), kWidth);
  EXPECT_EQ(be32(20), kHeight);

  AllowProblems();
  // The directory does not exist, so the file cannot be opened; the capture must report that by
  // returning false as well as in the log.
  EXPECT_FALSE(ScreenCapture::CaptureScreenshot((dir / "no/such/dir/shot.png").string()));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot write"));
}

}  // namespace
