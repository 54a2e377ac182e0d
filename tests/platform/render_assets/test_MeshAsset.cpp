// `.mesh.json` files: one builder or parts with placements, and strict reading of bad ones.

#include <gtest/gtest.h>

#include "AssetDirFixture.h"
#include "MeshChecks.h"
#include "platform/render/Mesh.h"

namespace {

using namespace mesh_checks;

class MeshAssetTest : public AssetDirTest {};

// Loads a file that is itself a builder and one that lists parts, then checks that sizes,
// placements and submeshes came through by their effect on the mesh.
TEST_F(MeshAssetTest, OneBuilderOrPartsWithPlacements) {
  Resource("Props/block.mesh.json",
           R"({ "builder": "roundedBox", "size": [2, 1, 2], "radius": 0.2, "segments": 4 })");
  Resource("Props/lamp.mesh.json", R"({ "parts": [
    { "builder": "cylinder", "radius": 0.6, "height": 0.2, "bevel": 0.05, "submesh": 0 },
    { "builder": "cone", "bottomRadius": 0.8, "topRadius": 0.4, "height": 0.7,
      "position": [0, 1.2, 0], "submesh": 1 },
    { "builder": "torus", "radius": 0.3, "tubeRadius": 0.05, "position": [0, 0.5, 0],
      "rotation": [90, 0, 0], "scale": [1, 1, 2], "submesh": 2 } ] })");
  const auto block = Resources::Load<Mesh>("Props/block");
  ASSERT_NE(block, nullptr);
  // Six faces of 25 squares, each split into two triangles: 6 * 25 * 2.
  EXPECT_EQ(block->triangleCount(), 300);
  EXPECT_NEAR(block->bounds.size().x, 2.0f, 1e-4f);

  const auto lamp = Resources::Load<Mesh>("Props/lamp");
  ASSERT_NE(lamp, nullptr);
  // Each part names its own submesh, 0 to 2. The loop below makes sure that none of them is only
  // an empty slot.
  ASSERT_EQ(lamp->submeshes.size(), 3u);
  for (const auto& s : lamp->submeshes)
    EXPECT_FALSE(s.empty());
  // The cone is centred on y = 1.2 and 0.7 high, so it ends at 1.55. The torus sets the bottom:
  // its outer radius 0.3 + 0.05 is doubled along z to 0.7, the turn about X brings z upright, and
  // 0.5 - 0.7 = -0.2 lies below the cylinder's base at -0.1.
  EXPECT_NEAR(lamp->bounds.max().y, 1.2f + 0.35f, 1e-4f);
  // The ring stands upright, stretched to 0.7 across before it was turned.
  EXPECT_NEAR(lamp->bounds.min().y, 0.5f - 0.7f, 1e-4f);
  // Checked over all three parts together, so a part left open or turned inside out by its
  // rotation or scale shows up here.
  EXPECT_EQ(WatertightFault(*lamp), "");
  EXPECT_EQ(NormalsAgainstWinding(*lamp), 0);
}

// Unknown keys and unusable values warn and the mesh still loads. It fails when there is nothing
// to build: no known builder, no list of parts, no object at the root, or an outline with fewer
// than three points.
const BadFileCase kBadMeshes[] = {
    {"unknown builder", R"({"builder": "cube"})", "/builder: unknown builder \"cube\"", false},
    {"no builder", R"({"parts": [{"radius": 1}]})", "/parts/0/builder: a part needs", false},
    {"unknown key", R"({"builder": "box", "sise": [1, 1, 1]})", "/sise: unknown key", true},
    {"too few segments", R"({"builder": "cylinder", "segments": 2})", "/segments: needs at least 3",
     true},
    {"flat box", R"({"builder": "box", "size": [0, 1, 1]})", "/size/0: must be positive", true},
    {"wrong kind in a part",
     R"({"parts": [{"builder": "box"}, {"builder": "sphere", "radius": "big"}]})",
     "/parts/1/radius: expected float", true},
    {"bad placement", R"({"builder": "box", "position": [1, 2]})", "/position: expected", true},
    {"key beside parts", R"({"parts": [{"builder": "box"}], "builder": "box"})",
     "/builder: unknown key", true},
    {"parts not a list", R"({"parts": {}})", "/parts: expected array", false},
    {"not an object", R"([1, 2])", "/: expected an object", false},
    {"outline too short", R"({"builder": "extrude", "outline": [[0, 0], [1, 0]]})",
     "/outline: needs at least 3", false},
};

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class BadMeshTest : public MeshAssetTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadMeshTest, WarnsNamingFileAndKey) {
  AllowProblems();
  Resource("Props/bad.mesh.json", GetParam().json);
  const auto mesh = Resources::Load<Mesh>("Props/bad");
  // Whether the mesh loads is checked as well as the warning, because the table holds both kinds
  // of case.
  EXPECT_EQ(mesh != nullptr, GetParam().loads);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("bad.mesh.json: ") + GetParam().warning))
      << log.Problems();
}

INSTANTIATE_TEST_SUITE_P(MeshFiles, BadMeshTest, ::testing::ValuesIn(kBadMeshes),
                         [](const ::testing::TestParamInfo<BadFileCase>& c) {
                           // Test names may hold only letters, digits and underscores, so "flat
                           // box" becomes flat_box. Names must also differ after this change,
                           // since gtest refuses duplicates.
                           std::string name;
                           // The cast inside the loop matters: isalnum is undefined for negative
                           // values, which a plain char can hold.
                           for (const char* p = c.param.name; *p != '\0'; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// The null result alone would not tell the author which asset is absent, so the warning has to
// carry its name.
TEST_F(MeshAssetTest, MissingFileIsAFailedLoad) {
  AllowProblems();
  EXPECT_EQ(Resources::Load<Mesh>("Props/nothing"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Props/nothing"));
}

}  // namespace
