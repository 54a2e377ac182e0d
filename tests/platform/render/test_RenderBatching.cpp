// What a frame costs: instancing, static batching, quality levels, uploads, render targets.

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/PlanarReflection.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/StaticBatching.h"

namespace {

using RenderCost = RenderTest;

// A row of `count` small boxes in front of a camera, all the same mesh and material.
void MakeCoins(int count, const std::shared_ptr<Mesh>& mesh,
               const std::shared_ptr<Material>& material) {
  // Ten to a row, one unit apart and centred on the origin: coin 0 is at (-4.5, -4.5) and coin 99
  // at (4.5, 4.5), while a count of 20 fills just the two lowest rows.
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>(i % 10) - 4.5f;
    const float y = static_cast<float>(i / 10) - 4.5f;
    GameObject* coin = GameObject::Create("Coin");
    coin->transform()->SetPosition({x, y, 0});
    coin->transform()->SetLocalScale({0.4f, 0.4f, 0.4f});
    // Sharing one mesh and one material is what lets the coins be drawn together; a copy for each
    // coin would break the draw counts below.
    coin->AddComponent<MeshFilter>()->sharedMesh.asset = mesh;
    coin->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  }
}

TEST_F(RenderCost, HundredIdenticalObjectsAreOneInstancedDraw) {
  // Quality 1 leaves just the camera pass, so the counts below are not multiplied by shadow or
  // mirror draws.
  QualitySettings::SetQualityLevel(1);
  Camera* camera = MakeCamera({0, 0, -20}, {0, 0, 0});
  const auto gold = MakeMaterial("Lit", {1, 0.8f, 0.2f, 1});
  MakeCoins(100, BoxMesh(), gold);
  Frame();
  EXPECT_EQ(Graphics::stats().drawCalls, 1);
  EXPECT_EQ(Graphics::stats().instancedDrawCalls, 1);
  // A box has six faces of two triangles, so instancing saves draw calls but still counts 12
  // triangles for each coin.
  EXPECT_EQ(Graphics::stats().triangles, 100 * 12);
  // Every instance lands where its own matrix puts it.
  EXPECT_GT(PixelAt(*camera, {-4.5f, -4.5f, 0}).brightness(), 100);
  EXPECT_GT(PixelAt(*camera, {4.5f, 4.5f, 0}).brightness(), 100);
  // -4.0 is halfway between the centres at -4.5 and -3.5, so a coin drawn too large or out of
  // place would light it.
  EXPECT_EQ(PixelAt(*camera, {-4.0f, -4.0f, 0}).brightness(), 0) << "gaps stay empty";

  // The same scene is drawn again with just this flag changed, so the rise from 1 draw to 100
  // comes from instancing alone.
  gold->enableInstancing = false;
  Frame();
  EXPECT_EQ(Graphics::stats().drawCalls, 100);
  EXPECT_EQ(Graphics::stats().instancedDrawCalls, 0);
}

TEST_F(RenderCost, QualityOneSkipsTheShadowAndReflectionPasses) {
  MakeCamera({0, 10, -10}, {0, 0, 0});
  MakeSun({0.3f, -1, 0.2f});
  const auto grey = MakeMaterial("Lit", {0.7f, 0.7f, 0.7f, 1});
  GameObject* floor = MakeObject(BoxMesh({20, 1, 20}), grey, {0, -0.5f, 0}, {1, 1, 1}, "Floor");
  floor->AddComponent<PlanarReflection>();
  // These share one mesh and one material, so they add a single instanced draw to each pass that
  // shows them.
  MakeCoins(20, BoxMesh(), MakeMaterial("Lit", {1, 0.8f, 0.2f, 1}));
  MakeObject(BoxMesh(), MakeMaterial("Lit", {0.2f, 0.5f, 1, 1}), {0, 2, 0});

  Frame();
  // The stats are copied because the next frame's numbers are read from the same place.
  const FrameStats high = Graphics::stats();
  QualitySettings::SetQualityLevel(1);
  Frame();
  const FrameStats low = Graphics::stats();
  EXPECT_EQ(high.passes, 3) << "shadow map, reflection, camera";
  EXPECT_EQ(low.passes, 1);
  EXPECT_LT(low.drawCalls, high.drawCalls);
  EXPECT_EQ(low.drawCalls, 3) << "floor, coins, box";
  EXPECT_EQ(floor->GetComponent<PlanarReflection>()->texture(), nullptr)
      << "the reflection's texture is freed at quality 1";
}

TEST_F(RenderCost, StaticBatchingMergesByMaterialAndLooksTheSame) {
  QualitySettings::SetQualityLevel(1);
  Camera* camera = MakeCamera({0, 0, -20}, {0, 0, 0});
  MakeSun({0.3f, -0.5f, 1});
  GameObject* room = GameObject::Create("Room");
  room->transform()->SetPosition({1, 0, 0});
  room->transform()->SetEulerAngles({0, 20, 0});
  const auto red = MakeMaterial("Lit", {1, 0.2f, 0.2f, 1});
  const auto blue = MakeMaterial("Lit", {0.2f, 0.2f, 1, 1});
  const auto mesh = BoxMesh();
  for (int i = 0; i < 10; ++i) {
    GameObject* part = MakeObject(mesh, i % 2 == 0 ? red : blue,
                                  {static_cast<float>(i) - 5, static_cast<float>(i % 3), 0},
                                  {0.8f, 1.0f + 0.1f * static_cast<float>(i), 0.8f});
    // Passing true keeps the part where it was made in the world, although the room is moved and
    // turned: the last check still finds part 0 at (-5, 0, 0).
    part->transform()->SetParent(room->transform(), true);
    // Each part gets its own turn, on top of its own height and position, so a merge that dropped
    // any part's transform would change the picture.
    part->transform()->SetLocalEulerAngles({0, 10.0f * static_cast<float>(i), 0});
    part->isStatic = true;
  }
  // The materials differ, so instancing would need two draws too: turn it off to see the merge.
  red->enableInstancing = blue->enableInstancing = false;
  Frame();
  EXPECT_EQ(Graphics::stats().drawCalls, 10);
  // A copy of the whole picture, since the next frame draws into the same buffer.
  const std::vector<uint8_t> before = pixels_;

  // Five parts are red and five blue, and a draw uses one material, so the ten parts can become no
  // fewer than two meshes.
  EXPECT_EQ(StaticBatching::Combine(*room), 2);
  Frame();
  EXPECT_EQ(Graphics::stats().drawCalls, 2);
  int differing = 0;
  // Compares byte by byte: a difference of up to 8 is taken as rounding, and at most 8 bytes in
  // the whole picture may differ by more.
  for (size_t i = 0; i < before.size(); ++i)
    differing += std::abs(before[i] - pixels_[i]) > 8 ? 1 : 0;
  EXPECT_LE(differing, 8) << "the merged meshes draw what the parts drew";
  EXPECT_GT(PixelAt(*camera, {-5, 0, 0}).brightness(), 60) << "the first part still shows";
}

TEST_F(RenderCost, MeshesUploadOnceAndAgainWhenChanged) {
  QualitySettings::SetQualityLevel(1);
  Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0});
  const auto mesh = BoxMesh();
  MakeObject(mesh, MakeMaterial("Unlit", {1, 1, 1, 1}), {0, 0, 0});
  Frame();
  // The first frame has to send the vertices and indices as well as the matrix, so it must cost
  // more than the second.
  const int64_t firstUpload = Graphics::stats().bufferBytes;
  Frame();
  const int64_t steady = Graphics::stats().bufferBytes;
  EXPECT_GT(firstUpload, steady);
  EXPECT_EQ(steady, static_cast<int64_t>(sizeof(Matrix4x4))) << "only the instance matrix";

  // Moved in the mesh itself: the picture follows once the mesh says it changed.
  for (Vector3& v : mesh->vertices)
    v.x += 2;
  // The loop writes straight into the vertex array, so this call is what tells the renderer that
  // its uploaded copy is out of date.
  mesh->MarkChanged();
  Frame();
  EXPECT_GT(Graphics::stats().bufferBytes, steady);
  // The box has moved two units right, so its old centre shows the black background and its front
  // face is now found around x = 2.
  EXPECT_EQ(PixelAt(*camera, {0, 0, -0.5f}).brightness(), 0);
  EXPECT_GT(PixelAt(*camera, {2, 0, -0.5f}).brightness(), 600);
}

TEST_F(RenderCost, CameraDrawsIntoATextureThatAMaterialShows) {
  QualitySettings::SetQualityLevel(1);
  // The first camera sees a green box and draws it into a texture; the second, the screen,
  // sees a quad showing that texture.
  auto target = std::make_shared<RenderTexture>(32, 32);
  Camera* inner = MakeCamera({100, 0, -5}, {100, 0, 0}, {1, 0, 0, 1});
  inner->targetTexture = target;
  // Both cameras draw in one frame, so the lower depth puts this one first and the texture is
  // filled before the screen camera samples it.
  inner->depth = -1;
  // The mask has one bit for each layer: 1 << 8 admits layer 8 alone, where the box is put, and
  // the screen camera's mask of 1 admits layer 0 alone.
  inner->cullingMask = 1 << 8;
  GameObject* box =
      MakeObject(BoxMesh({1.5f, 1.5f, 1.5f}), MakeMaterial("Unlit", {0, 1, 0, 1}), {100, 0, 0});
  box->SetLayer(8);
  Camera* screen = MakeCamera({0, 0, -5}, {0, 0, 0});
  screen->cullingMask = 1;
  auto shown = MakeMaterial("Unlit", {1, 1, 1, 1});
  shown->mainTexture = target;
  // The quad reaches 2 units from its centre, so the sample at 1.8 is close to the texture's
  // corner, outside the box's image.
  MakeObject(BoxMesh({4, 4, 0.1f}), shown, {0, 0, 0});
  Frame();
  EXPECT_TRUE(Near(PixelAt(*screen, {0, 0, -0.05f}), {0, 1, 0, 1})) << "the box, in the middle";
  EXPECT_TRUE(Near(PixelAt(*screen, {1.8f, 1.8f, -0.05f}), {1, 0, 0, 1}))
      << "the inner camera's background at the corner";
  EXPECT_EQ(Graphics::stats().passes, 2);
}

TEST_F(RenderCost, PlanarReflectionMirrorsWhatStandsOnTheFloor) {
  // Quality is left as the fixture sets it, because at quality 1 the mirror pass would not run.
  Camera* camera = MakeCamera({0, 6, -12}, {0, 0, 0});
  MakeSun({0.2f, -1, 0.3f});
  // The mirror's plane goes through the floor object's origin (y = 0).
  GameObject* floor =
      MakeObject(BoxMesh({30, 0.2f, 30}), MakeMaterial("Lit", {0.3f, 0.3f, 0.3f, 1}), {0, 0, 0},
                 {1, 1, 1}, "Floor");
  auto* mirror = floor->AddComponent<PlanarReflection>();
  mirror->reflectionStrength = 0.6f;
  // The box stands from y = 0 to 3, so its mirror image hangs from 0 to -3. The line from the
  // camera to (0, -1.2, -1) meets the floor's top near z = -3, in front of the box, so that pixel
  // shows floor and whatever it reflects.
  MakeObject(BoxMesh({2, 3, 2}), MakeMaterial("Unlit", {1, 0, 0, 1}), {0, 1.5f, 0});
  Frame();
  // Under the box, in the mirror: where (0, -1.5, -1) would be seen.
  const Rgb mirrored = PixelAt(*camera, {0, -1.2f, -1});
  EXPECT_GT(mirrored.r, mirrored.g + 60) << mirrored;
  QualitySettings::SetQualityLevel(1);
  Frame();
  const Rgb plain = PixelAt(*camera, {0, -1.2f, -1});
  // Without the mirror the same pixel is plain grey floor, with red and green nearly equal, which
  // proves the red came from the reflection.
  EXPECT_LT(std::abs(plain.r - plain.g), 20) << plain;
}

TEST_F(RenderCost, PlanarReflectionShowsNoSkyWhereNothingStands) {
  // A violet background, as a dusk sky: a floor that mirrored it would turn to violet glass.
  Camera* camera = MakeCamera({0, 6, -12}, {0, 0, 0}, {0.5f, 0.1f, 1, 1});
  MakeSun({0.2f, -1, 0.3f});
  GameObject* floor =
      MakeObject(BoxMesh({30, 0.2f, 30}), MakeMaterial("Lit", {0.5f, 0.5f, 0.5f, 1}), {0, 0, 0},
                 {1, 1, 1}, "Floor");
  floor->AddComponent<PlanarReflection>()->reflectionStrength = 0.6f;
  MakeObject(BoxMesh({2, 3, 2}), MakeMaterial("Unlit", {1, 0, 0, 1}), {0, 1.5f, 0});
  // Quality 1 also drops the shadow, so this point must lie outside it. With the sun slanting by
  // (0.2, -1, 0.3), the top of the 3-unit box throws its shadow only to about x = 1.6 and z = 1.9.
  const Vector3 bare{6, 0.1f, 6};
  Frame();
  const Rgb high = PixelAt(*camera, bare);
  EXPECT_GT(PixelAt(*camera, {0, -1.2f, -1}).r, 150) << "the box is still mirrored";
  QualitySettings::SetQualityLevel(1);
  Frame();
  const Rgb low = PixelAt(*camera, bare);
  // The unmirrored floor serves as the reference colour, scaled from bytes to the 0 to 1 range
  // that Color takes, so any violet added by the mirror shows up as a difference.
  EXPECT_TRUE(Near(high, Color(low.r / 255.0f, low.g / 255.0f, low.b / 255.0f, 1), 10))
      << "bare floor at High " << high << ", without the mirror " << low;
}

}  // namespace
