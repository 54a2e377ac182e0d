/*
 * Turns glTF bytes, text or binary, into a single Mesh. GltfMesh::Read parses the file, hands each
 * triangle primitive to AddPrimitive, then fills in missing normals and the bounds. AddPrimitive
 * gathers its data in local vectors through ReadFloats and ReadIndices, which find each element
 * with Element, and changes the mesh only after its checks have passed. A static initializer
 * registers BuildGltf with Resources, so such files load by name.
 */
#include "platform/render/GltfAsset.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include <tiny_gltf.h>

#include "platform/assets/Resources.h"
#include "platform/base/Debug.h"

namespace {

// Images are not ours to read: materials come from our own files.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
  // True reports success to the parser, so an image that cannot be decoded does not fail the file.
  return true;
}

// The bytes of element `i` of an accessor, or null when the accessor does not reach that far.
const unsigned char* Element(const tinygltf::Model& model, const tinygltf::Accessor& accessor,
                             size_t i) {
  // An accessor without a buffer view has index -1 and ends here as null.
  if (accessor.bufferView < 0 ||
      static_cast<size_t>(accessor.bufferView) >= model.bufferViews.size())
    return nullptr;
  const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(accessor.bufferView)];
  if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size()) return nullptr;
  const std::vector<unsigned char>& data = model.buffers[static_cast<size_t>(view.buffer)].data;
  // ByteStride gives the view's own stride, or the packed element size when the view names none; a
  // value of zero or less marks an unusable layout.
  const int stride = accessor.ByteStride(view);
  if (stride <= 0) return nullptr;
  const size_t elementSize = static_cast<size_t>(
      tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType)) *
      tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type)));
  // With a view at 100, an accessor offset of 12 and a stride of 32, element 2 starts at 176;
  // three floats then need the buffer to hold 188 bytes.
  const size_t offset = view.byteOffset + accessor.byteOffset + i * static_cast<size_t>(stride);
  if (offset + elementSize > data.size()) return nullptr;
  return data.data() + offset;
}

// Floats of a float accessor of `components` per element into `out`; false when it is of
// another kind or runs past its buffer.
bool ReadFloats(const tinygltf::Model& model, int index, int type, std::vector<float>& out) {
  // A missing attribute arrives as -1, so it is refused here without a separate test by the
  // caller.
  if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) return false;
  const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(index)];
  // Integer encodings, normalised ones included, are refused and not converted.
  if (accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || accessor.type != type)
    return false;
  const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(type));
  // On a later failure `out` is left partly filled, so callers must drop it when the result is
  // false.
  out.resize(accessor.count * static_cast<size_t>(components));
  for (size_t i = 0; i < accessor.count; ++i) {
    const unsigned char* element = Element(model, accessor, i);
    if (element == nullptr) return false;
    // Copied bytewise because the file's bytes need not be aligned for float.
    std::memcpy(&out[i * static_cast<size_t>(components)], element,
                sizeof(float) * static_cast<size_t>(components));
  }
  return true;
}

bool ReadIndices(const tinygltf::Model& model, int index, std::vector<uint32_t>& out) {
  // A negative index turns into a huge size_t and fails this same test.
  if (static_cast<size_t>(index) >= model.accessors.size()) return false;
  const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(index)];
  if (accessor.type != TINYGLTF_TYPE_SCALAR) return false;
  out.resize(accessor.count);
  for (size_t i = 0; i < accessor.count; ++i) {
    const unsigned char* element = Element(model, accessor, i);
    if (element == nullptr) return false;
    // All three index widths are widened to 32 bits; any other component type rejects the whole
    // list.
    switch (accessor.componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        out[i] = *element;
        break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, element, sizeof v);
        out[i] = v;
        break;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        std::memcpy(&out[i], element, sizeof(uint32_t));
        break;
      default:
        return false;
    }
  }
  return true;
}

// Appends one primitive as submesh `submesh`; a warning and false when its data is unusable.
bool AddPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& primitive,
                  const std::string& at, Mesh& mesh, bool& needsNormals) {
  auto attribute = [&](const char* name) {
    auto it = primitive.attributes.find(name);
    return it != primitive.attributes.end() ? it->second : -1;
  };
  std::vector<float> positions, normals, uvs;
  if (!ReadFloats(model, attribute("POSITION"), TINYGLTF_TYPE_VEC3, positions)) {
    Debug::LogWarning(at, ": POSITION is missing or not three floats per vertex");
    return false;
  }
  const size_t count = positions.size() / 3;
  // Absent and broken are kept apart: missing normals are filled in later, but normals that are
  // present and unreadable reject the primitive.
  const bool hasNormals = attribute("NORMAL") >= 0;
  if (hasNormals && (!ReadFloats(model, attribute("NORMAL"), TINYGLTF_TYPE_VEC3, normals) ||
                     normals.size() != positions.size())) {
    Debug::LogWarning(at, ": NORMAL is not three floats per vertex");
    return false;
  }
  const bool hasUv = attribute("TEXCOORD_0") >= 0;
  if (hasUv && (!ReadFloats(model, attribute("TEXCOORD_0"), TINYGLTF_TYPE_VEC2, uvs) ||
                uvs.size() != count * 2)) {
    Debug::LogWarning(at, ": TEXCOORD_0 is not two floats per vertex");
    return false;
  }
  std::vector<uint32_t> indices;
  if (primitive.indices >= 0) {
    if (!ReadIndices(model, primitive.indices, indices)) {
      Debug::LogWarning(at, ": indices are unreadable");
      return false;
    }
  } else {
    // Without indices the vertices are taken in order, so 0, 1, 2 form the first triangle.
    for (uint32_t i = 0; i < count; ++i)
      indices.push_back(i);
  }
  if (indices.size() % 3 != 0) {
    Debug::LogWarning(at, ": the index count is not a multiple of three");
    return false;
  }
  // Checked against this primitive's own count before `base` is added; afterwards a bad index
  // could land on another primitive's vertices unnoticed.
  for (uint32_t i : indices) {
    if (i >= count) {
      Debug::LogWarning(at, ": an index points past the vertices");
      return false;
    }
  }

  // All primitives share one vertex array, so indices shift by what is already there: after a
  // first primitive of 24 vertices, index 5 becomes 29.
  const auto base = static_cast<uint32_t>(mesh.vertices.size());
  for (size_t v = 0; v < count; ++v) {
    // Mirrored along z: their right-handed space into our left-handed one.
    mesh.vertices.push_back({positions[v * 3], positions[v * 3 + 1], -positions[v * 3 + 2]});
    // The zero normal is a placeholder that keeps the arrays equally long until Read recalculates.
    mesh.normals.push_back(hasNormals
                               ? Vector3{normals[v * 3], normals[v * 3 + 1], -normals[v * 3 + 2]}
                               : Vector3{0, 0, 0});
    mesh.uv.push_back(hasUv ? Vector2{uvs[v * 2], uvs[v * 2 + 1]} : Vector2{0, 0});
  }
  // Sticky across primitives: a single one without normals makes Read call RecalculateNormals on
  // the combined mesh.
  needsNormals = needsNormals || !hasNormals;
  std::vector<uint32_t> triangles;
  triangles.reserve(indices.size());
  for (size_t t = 0; t < indices.size(); t += 3) {
    // The mirror turns the winding around; turn it back.
    triangles.push_back(base + indices[t]);
    // The second and third corners swap, so 0, 1, 2 is stored as 0, 2, 1.
    triangles.push_back(base + indices[t + 2]);
    triangles.push_back(base + indices[t + 1]);
  }
  // A mesh that still has just one empty submesh gets it filled, so the first primitive becomes
  // submesh 0 and not submesh 1.
  if (base == 0 && mesh.submeshes.size() == 1 && mesh.submeshes[0].empty()) {
    mesh.submeshes[0] = std::move(triangles);
  } else {
    mesh.submeshes.push_back(std::move(triangles));
  }
  return true;
}

}  // namespace

// Primitives of another mode are skipped with a warning, but an unusable triangle primitive fails
// the whole file.
std::shared_ptr<GltfMesh> GltfMesh::Read(const std::string& bytes, const std::string& file) {
  tinygltf::TinyGLTF loader;
  // Must be set before loading, since the parser calls it while it reads the images.
  loader.SetImageLoader(&SkipImage, nullptr);
  tinygltf::Model model;
  std::string error, warning;
  // Buffers kept in neighbouring files are looked up relative to this directory.
  const std::string baseDir = std::filesystem::path(file).parent_path().string();
  // The content decides, not the file's ending: binary glTF begins with these four characters.
  const bool binary = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
  const auto length = static_cast<unsigned int>(bytes.size());
  const bool ok =
      binary ? loader.LoadBinaryFromMemory(&model, &error, &warning,
                                           reinterpret_cast<const unsigned char*>(bytes.data()),
                                           length, baseDir)
             : loader.LoadASCIIFromString(&model, &error, &warning, bytes.data(), length, baseDir);
  // Logged before the result is tested, so warnings show for files that load as well.
  if (!warning.empty()) Debug::LogWarning(file, ": ", warning);
  if (!ok) {
    Debug::LogWarning(file, ": not a readable glTF file: ", error);
    return nullptr;
  }

  auto mesh = std::make_shared<GltfMesh>();
  bool needsNormals = false;
  for (size_t m = 0; m < model.meshes.size(); ++m) {
    const tinygltf::Mesh& source = model.meshes[m];
    for (size_t p = 0; p < source.primitives.size(); ++p) {
      const std::string at =
          file + ": /meshes/" + std::to_string(m) + "/primitives/" + std::to_string(p);
      if (source.primitives[p].mode != TINYGLTF_MODE_TRIANGLES) {
        Debug::LogWarning(at, ": only triangle lists are read; the primitive is left out");
        continue;
      }
      // The partly built mesh is dropped, including the primitives already added.
      if (!AddPrimitive(model, source.primitives[p], at, *mesh, needsNormals)) return nullptr;
    }
  }
  // Also catches files whose primitives were all skipped above.
  if (mesh->triangleCount() == 0) {
    Debug::LogWarning(file, ": the file holds no triangles; the load fails");
    return nullptr;
  }
  // Left until all primitives are in, because the mesh is still growing during the loop.
  if (needsNormals) mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

namespace {

std::shared_ptr<Asset> BuildGltf(const AssetSource& source) {
  // A null from Read is passed on as it is; the warning has already been logged there.
  return GltfMesh::Read(source.bytes, source.file);
}

// The path names the file with its ending ("Props/lamp.glb"): one type serves both kinds, and
// a mesh field naming such a file loads it in place of a `.mesh.json` recipe.
[[maybe_unused]] const bool kRegistered = [] {
  // Runs during static initialization; the constant exists for this side effect, and its value is
  // not used.
  Resources::RegisterLoader(typeid(GltfMesh), "", false, &BuildGltf);
  for (const char* ending : {".gltf", ".glb"})
    Resources::RegisterNamedEnding(typeid(Mesh), ending, false, &BuildGltf);
  return true;
}();

}  // namespace
