// glTF meshes: a quad of two primitives written by the test as `.gltf` (embedded buffer) and
// as `.glb` loads as the same two-submesh mesh, mirrored into our space; a broken file fails
// the load with a warning naming it. A mesh field names a glTF file by its ending, beside the
// `.mesh.json` recipes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/base/Debug.h"
#include "platform/render/GltfAsset.h"
#include "platform/render/MeshFilter.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

// Builds a small glTF quad in memory, writes it as text with a base64 buffer and as a binary
// container, and loads both through Resources. QuadBuffer supplies the bytes, QuadJson describes
// their layout, and Base64 or Glb packs them. The tests compare the loaded mesh with the mirrored
// quad, feed in damaged files, and check how the ending of a path chooses between glTF files and
// mesh recipes.
template <typename T>
void Append(std::string& out, const std::vector<T>& values) {
  out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// A unit quad at z = 1 facing +z: positions, normals, uvs, then two triangles of indices.
std::string QuadBuffer() {
  std::string b;
  // QuadJson hard-codes the resulting offsets, so the two must change together: positions take 48
  // bytes, normals start at 48, uvs at 96 and indices at 128, and 12 bytes of indices end the
  // buffer at 140.
  Append(b, std::vector<float>{0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1});
  Append(b, std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
  Append(b, std::vector<float>{0, 1, 1, 1, 1, 0, 0, 0});
  Append(b, std::vector<uint16_t>{0, 1, 2, 0, 2, 3});
  return b;  // 140 bytes
}

// An empty bufferUri leaves the key out, which in a .glb means the buffer is the binary chunk. The
// two primitives share positions and uvs but read different halves of the indices, 0 1 2 and 0 2
// 3. The second has no NORMAL, so the loader must compute its normals.
std::string QuadJson(const std::string& bufferUri) {
  const std::string uri = bufferUri.empty() ? "" : ", \"uri\": \"" + bufferUri + "\"";
  return R"({"asset": {"version": "2.0"},
  "buffers": [{"byteLength": 140)" +
         uri + R"(}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 128},
                  {"buffer": 0, "byteOffset": 128, "byteLength": 12}],
  "accessors": [
    {"bufferView": 0, "byteOffset": 0, "componentType": 5126, "count": 4, "type": "VEC3",
     "min": [0, 0, 1], "max": [1, 1, 1]},
    {"bufferView": 0, "byteOffset": 48, "componentType": 5126, "count": 4, "type": "VEC3"},
    {"bufferView": 0, "byteOffset": 96, "componentType": 5126, "count": 4, "type": "VEC2"},
    {"bufferView": 1, "byteOffset": 0, "componentType": 5123, "count": 3, "type": "SCALAR"},
    {"bufferView": 1, "byteOffset": 6, "componentType": 5123, "count": 3, "type": "SCALAR"}],
  "meshes": [{"primitives": [
    {"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3},
    {"attributes": {"POSITION": 0, "TEXCOORD_0": 2}, "indices": 4}]}]})";
}

// Packs three bytes into 24 bits and emits them as four 6-bit digits, with '=' for missing bytes.
// The 140-byte buffer leaves two bytes in its last group and so ends in one '='. The casts to
// uint8_t keep bytes above 127 from being sign-extended into the other digits.
std::string Base64(const std::string& in) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    uint32_t n = static_cast<uint8_t>(in[i]) << 16;
    if (i + 1 < in.size()) n |= static_cast<uint8_t>(in[i + 1]) << 8;
    if (i + 2 < in.size()) n |= static_cast<uint8_t>(in[i + 2]);
    out += k[(n >> 18) & 63];
    out += k[(n >> 12) & 63];
    out += i + 1 < in.size() ? k[(n >> 6) & 63] : '=';
    out += i + 2 < in.size() ? k[n & 63] : '=';
  }
  return out;
}

// Copies the value in the host's byte order. GLB numbers are little-endian, so this relies on a
// little-endian host.
void AppendU32(std::string& out, uint32_t v) {
  char bytes[4];
  std::memcpy(bytes, &v, 4);
  out.append(bytes, 4);
}

// GLB chunks are aligned to four bytes: JSON is padded with spaces, which parse as whitespace, and
// binary data with zeros. The arguments are taken by value so they can be padded in place.
std::string Glb(std::string json, std::string bin) {
  while (json.size() % 4 != 0)
    json += ' ';
  while (bin.size() % 4 != 0)
    bin += '\0';
  std::string out = "glTF";
  AppendU32(out, 2);
  // The total counts the 12-byte file header and an 8-byte header per chunk; the chunk lengths
  // below count only their padded data.
  AppendU32(out, static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
  AppendU32(out, static_cast<uint32_t>(json.size()));
  AppendU32(out, 0x4E4F534Au);  // JSON
  out += json;
  AppendU32(out, static_cast<uint32_t>(bin.size()));
  AppendU32(out, 0x004E4942u);  // BIN
  out += bin;
  return out;
}

class GltfMeshes : public EngineFixture {
 protected:
  GltfMeshes() {
    std::filesystem::create_directories(dir / "resources/Models");
    Resources::SetAssetDirectory(dir.str());
  }
  TempDir dir;
};

TEST_F(GltfMeshes, TextAndBinaryFilesLoadAsTheSameMirroredMesh) {
  dir.Write("resources/Models/quad.gltf",
            QuadJson("data:application/octet-stream;base64," + Base64(QuadBuffer())));
  dir.Write("resources/Models/quad.glb", Glb(QuadJson(""), QuadBuffer()));
  for (const char* path : {"Models/quad.gltf", "Models/quad.glb"}) {
    SCOPED_TRACE(path);
    std::shared_ptr<GltfMesh> mesh = Resources::Load<GltfMesh>(path);
    ASSERT_NE(mesh, nullptr);
    // One submesh per primitive, each with its own copy of the vertices it reads.
    ASSERT_EQ(mesh->submeshes.size(), 2u);
    // Each primitive copies all four vertices, though its triangle uses three: 2 * 4 = 8.
    ASSERT_EQ(mesh->vertexCount(), 8);
    EXPECT_EQ(mesh->submeshes[0], (std::vector<uint32_t>{0, 2, 1}));  // winding turned
    // Indices 0 2 3 become 0 3 2 when the winding is turned, then move up by the four vertices of
    // the first submesh: 4 7 6. Without the turn, mirroring would leave the triangles facing
    // backwards.
    EXPECT_EQ(mesh->submeshes[1], (std::vector<uint32_t>{4, 7, 6}));
    EXPECT_FLOAT_EQ(mesh->vertices[1].x, 1.0f);
    // Source vertex 1 is (1, 0, 1): x is kept and z changes sign.
    EXPECT_FLOAT_EQ(mesh->vertices[1].z, -1.0f);  // mirrored into our space
    EXPECT_FLOAT_EQ(mesh->uv[1].x, 1.0f);
    EXPECT_FLOAT_EQ(mesh->uv[1].y, 1.0f);
    // Its own normals flip with the mirror; the second primitive's are computed, facing the
    // same way.
    EXPECT_FLOAT_EQ(mesh->normals[0].z, -1.0f);
    EXPECT_NEAR(mesh->normals[4].z, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(mesh->bounds.size().z, 0.0f);
  }
}

TEST_F(GltfMeshes, BrokenFileWarnsAndFailsTheLoad) {
  AllowProblems();
  // The last case is valid JSON and base64, but it holds 60 of the declared 140 bytes, so the data
  // ends inside the normals, which run from 48 to 96.
  const struct {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"Models/broken.gltf", "{ \"asset\": { \"version\": \"2.0\" }, \"meshes\": ["},
      {"Models/short.glb", "glTF\x02\x00\x00\x00"},
      {"Models/past_end.gltf",
       QuadJson("data:application/octet-stream;base64," + Base64(QuadBuffer().substr(0, 60)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Each case has to raise its own warning, not pass on one left by the case before.
    log.Clear();
    dir.Write(std::string("resources/") + c.file, c.bytes);
    EXPECT_EQ(Resources::Load<GltfMesh>(c.file), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, c.file));
  }
}

TEST_F(GltfMeshes, MeshFieldNamesGltfFilesByTheirEndingBesideRecipes) {
  dir.Write("resources/Models/quad.gltf",
            QuadJson("data:application/octet-stream;base64," + Base64(QuadBuffer())));
  dir.Write("resources/Models/quad.glb", Glb(QuadJson(""), QuadBuffer()));
  // Shares the stem "quad" with the two glTF files, so only the ending in the field can tell the
  // three apart. A path without an ending means the recipe.
  dir.Write("resources/Models/quad.mesh.json",
            R"({ "builder": "roundedBox", "size": [2, 1, 2], "radius": 0.2, "segments": 2 })");
  dir.Write("resources/Models/set.prefab.json", R"({ "objects": [ { "name": "set", "children": [
    { "name": "text", "components": [ { "type": "MeshFilter", "sharedMesh": "Models/quad.gltf" } ] },
    { "name": "binary", "components": [ { "type": "MeshFilter", "sharedMesh": "Models/quad.glb" } ] },
    { "name": "recipe", "components": [ { "type": "MeshFilter", "sharedMesh": "Models/quad" } ] }
  ] } ] })");
  std::shared_ptr<Prefab> prefab = Resources::Load<Prefab>("Models/set");
  ASSERT_NE(prefab, nullptr);
  std::vector<Mesh*> meshes;
  // The indices used below rely on the components coming back in the order of the children: text,
  // binary, recipe.
  for (MeshFilter* filter : prefab->root()->GetComponentsInChildren<MeshFilter>())
    meshes.push_back(filter->sharedMesh.get());
  ASSERT_EQ(meshes.size(), 3u);
  for (Mesh* gltf : {meshes[0], meshes[1]}) {
    ASSERT_NE(dynamic_cast<GltfMesh*>(gltf), nullptr);
    EXPECT_EQ(gltf->submeshes.size(), 2u);
  }
  // Checked first because dynamic_cast of a null pointer is also null, and the next line would
  // then pass for a mesh that failed to load.
  ASSERT_NE(meshes[2], nullptr);
  EXPECT_EQ(dynamic_cast<GltfMesh*>(meshes[2]), nullptr);
  // More than the two triangles of the quad, so the recipe really was built.
  EXPECT_GT(meshes[2]->triangleCount(), 2);
}

TEST_F(GltfMeshes, MissingNamedFileWarnsWithItsPath) {
  AllowProblems();
  EXPECT_EQ(Resources::Load<Mesh>("Models/none.glb"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Models/none.glb"));
  // A path that already has a glTF ending must not get the recipe ending added to it.
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "none.glb.mesh.json"));
}

}  // namespace
