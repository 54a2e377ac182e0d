// `.mat.json` files: every field, textures through Resources, and a material that still
// loads when its texture does not.

#include <gtest/gtest.h>

#include "AssetDirFixture.h"
#include "platform/render/Material.h"

namespace {

class MaterialAssetTest : public AssetDirTest {
 protected:
  // Runs before each test body, so material files can name this texture without writing it
  // themselves.
  MaterialAssetTest() {
    Resource("Textures/coin_star.tex.json", R"({"size": 4, "layers": [{"type": "fill"}]})");
  }
};

TEST_F(MaterialAssetTest, ReadsEveryField) {
  Resource("Coins/gold.mat.json", R"({
    "shader": "Lit", "color": "#d4a017", "mainTexture": "Textures/coin_star",
    "mainTextureScale": [2, 1], "mainTextureOffset": [0.5, 0],
    "floats": { "_Metallic": 0.9, "_Glossiness": 0.8 },
    "colors": { "_EmissionColor": [0.1, 0.2, 0.3] },
    "textures": { "_DetailTex": "Textures/coin_star" },
    "keywords": ["_EMISSION", "_METALLIC"], "renderQueue": 3000, "enableInstancing": false })");
  // Assets are named relative to resources/ and without the .mat.json ending.
  const auto m = Resources::Load<Material>("Coins/gold");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->shader, "Lit");
  // Two hex digits make one channel: d4 is 212, and 212 / 255 is about 0.831.
  EXPECT_NEAR(m->color.r, 0xd4 / 255.0f, 1e-6f);
  // Compares pointers, not contents: loading the same name twice has to return the one shared
  // texture.
  EXPECT_EQ(m->mainTexture, Resources::Load<Texture>("Textures/coin_star"));
  EXPECT_EQ(m->mainTextureScale, Vector2(2, 1));
  EXPECT_EQ(m->mainTextureOffset, Vector2(0.5f, 0));
  EXPECT_FLOAT_EQ(m->GetFloat("_Metallic"), 0.9f);
  EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.8f);
  // The file gives three numbers, and the missing alpha becomes 1.
  EXPECT_EQ(m->GetColor("_EmissionColor"), (Color{0.1f, 0.2f, 0.3f, 1}));
  // Both slots name the same asset, so they must end up holding the same object.
  EXPECT_EQ(m->GetTexture("_DetailTex"), m->mainTexture.get());
  EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
  EXPECT_TRUE(m->IsKeywordEnabled("_METALLIC"));
  EXPECT_EQ(m->renderQueue, 3000);
  EXPECT_FALSE(m->enableInstancing);
}

TEST_F(MaterialAssetTest, MissingTextureWarnsAndKeepsTheMaterial) {
  AllowProblems();
  Resource("Coins/silver.mat.json",
           R"({"color": "#c0c0c0", "mainTexture": "Textures/none",
               "textures": {"_DetailTex": "Textures/gone"}})");
  const auto m = Resources::Load<Material>("Coins/silver");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->mainTexture, nullptr);
  EXPECT_EQ(m->GetTexture("_DetailTex"), nullptr);
  // The colour sits in the same file as the broken texture names, so this shows that the remaining
  // fields are still read.
  EXPECT_NEAR(m->color.g, 0xc0 / 255.0f, 1e-6f);
  // The warning gives the file, then the path of the key inside the JSON, then the reason, so an
  // author can go straight to the spot.
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "silver.mat.json: /mainTexture: cannot load asset \"Textures/none\""));
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning, "silver.mat.json: /textures/_DetailTex: cannot load"));
}

TEST_F(MaterialAssetTest, BadValuesAreNamed) {
  AllowProblems();
  // A bad field costs only that field and the material still loads. Only the last case, whose root
  // is not an object, has nothing to load from.
  const BadFileCase cases[] = {
      {"bad colour", R"({"color": "#12345"})", "/color: expected a colour", true},
      {"unknown key", R"({"colour": "#123456"})", "/colour: unknown key", true},
      {"float of the wrong kind", R"({"floats": {"_Metallic": "high"}})",
       "/floats/_Metallic: expected float", true},
      {"render queue out of range", R"({"renderQueue": 9000})", "/renderQueue: must be -1", true},
      {"keywords not strings", R"({"keywords": [1]})", "/keywords/0: expected string", true},
      {"empty shader", R"({"shader": ""})", "/shader: cannot be empty", true},
      {"not an object", R"(3)", "/: expected an object", false},
  };
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    // All cases share one file name. Without unloading, a material kept from the case before could
    // be returned and the new text never read.
    Resources::UnloadAll();
    Resource("Coins/bad.mat.json", c.json);
    EXPECT_EQ(Resources::Load<Material>("Coins/bad") != nullptr, c.loads);
    // Matching from the file name through to the key checks that the warning points at the right
    // place, not just that there was one.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("bad.mat.json: ") + c.warning))
        << log.Problems();
  }
}

}  // namespace
