/*
 * Keeps GPU copies of meshes, textures, cubemaps and render targets, keyed by the address of the
 * CPU object and rebuilt when its version differs from the one stored. Each lookup stamps its
 * entry with the current frame; EndFrame moves that frame on and at intervals frees entries left
 * unused, so owners need not report a destroyed object. Proxy builds on Mesh and falls back to the
 * original mesh. Initialize must come first, because it creates the white fallback texture and the
 * instance buffer the other methods use.
 */
#include "platform/render/GpuCache_internal.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/base/Debug.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"

namespace {

// Position, normal, uv, colour.
constexpr int kFloatsPerVertex = 12;
// Twelve floats of four bytes: 48 bytes from one vertex to the next.
constexpr GLsizei kVertexStride = kFloatsPerVertex * sizeof(float);
// Frames an entry may go unused before it is freed.
constexpr uint64_t kUnusedFrames = 600;
// Sweeping at intervals means an idle entry is freed at most 720 frames after its last use: 600 to
// become stale, then up to 120 until the next sweep.
constexpr uint64_t kSweepEvery = 120;

// Acts on whichever texture is bound to `target`, so callers bind first.
void SetSampling(GLenum target, TextureWrap wrap, TextureFilter filter, bool mipmaps) {
  const GLint w = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(target, GL_TEXTURE_WRAP_S, w);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, w);
  const bool point = filter == TextureFilter::Point;
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  GLint minFilter = point ? GL_NEAREST : GL_LINEAR;
  // Mipmap filters need a full chain; without one the texture is incomplete and samples as black.
  if (mipmaps) minFilter = point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
}

// The names in `m` are not reset, so the caller must drop the entry straight afterwards.
void FreeMesh(GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vertexBuffer);
  glDeleteBuffers(1, &m.indexBuffer);
}

void FreeTarget(GpuTarget& t) {
  glDeleteFramebuffers(1, &t.framebuffer);
  glDeleteTextures(1, &t.color);
  glDeleteRenderbuffers(1, &t.depth);
  // Reset because Target fills the same entry again after freeing it.
  t = GpuTarget{};
}

}  // namespace

void GpuCache::Initialize() {
  // White leaves a colour unchanged when multiplied with it, which makes it a neutral fallback.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  SetSampling(GL_TEXTURE_2D, TextureWrap::Repeat, TextureFilter::Point, false);
  glGenBuffers(1, &instances_);
}

// Deletes GL objects, so the context must still be current.
void GpuCache::Shutdown() {
  for (auto& [mesh, gpu] : meshes_)
    FreeMesh(gpu);
  for (auto& [texture, gpu] : textures_)
    glDeleteTextures(1, &gpu.texture);
  for (auto& [cube, gpu] : cubes_)
    glDeleteTextures(1, &gpu.texture);
  for (auto& [texture, gpu] : targets_)
    FreeTarget(gpu);
  meshes_.clear();
  // Proxies own CPU meshes only; their GPU buffers sit in meshes_ and were freed above.
  proxies_.clear();
  textures_.clear();
  cubes_.clear();
  targets_.clear();
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &instances_);
  white_ = instances_ = 0;
  instanceCapacity_ = residentBytes_ = 0;
}

GpuMesh* GpuCache::Mesh(const ::Mesh& mesh, FrameStats& stats) {
  // Tested before the map is touched, so an empty mesh leaves no entry behind.
  if (mesh.vertices.empty() || mesh.triangleCount() == 0) return nullptr;
  GpuMesh& gpu = meshes_[&mesh];
  gpu.lastUsed = frame_;
  if (gpu.version != mesh.version()) UploadMesh(mesh, gpu, stats);
  return &gpu;
}

GpuMesh* GpuCache::Proxy(const ::Mesh& mesh, FrameStats& stats) {
  // The original is fetched even when a proxy will be returned, as every fallback below needs it.
  GpuMesh* own = Mesh(mesh, stats);
  if (own == nullptr) return nullptr;
  ProxyEntry& entry = proxies_[&mesh];
  entry.lastUsed = frame_;
  // `changing` is a latch: once set, this block is not entered again and `usable` stays false, so
  // the mesh is returned as itself until its entry is swept.
  if (entry.sourceVersion != mesh.version() && !entry.changing) {
    if (entry.mesh == nullptr) entry.mesh = std::make_unique<::Mesh>();
    // Changed again the frame after its proxy was made: rewritten by its owner every frame
    // (a new mesh at a freed address comes later).
    entry.changing = entry.sourceVersion != 0 && entry.builtAt + 1 >= frame_;
    // Updated after the comparison above, which needs the old values: a proxy built at frame 10
    // and a new version seen at frame 11 sets `changing`, while one seen at frame 12 just rebuilds
    // the proxy.
    entry.sourceVersion = mesh.version();
    entry.builtAt = frame_;
    entry.usable = !entry.changing && BuildHullProxy(mesh, *entry.mesh);
  }
  if (!entry.usable) return own;
  // The proxy goes through the same cache as any mesh, under its own address and version.
  GpuMesh* proxy = Mesh(*entry.mesh, stats);
  return proxy != nullptr ? proxy : own;
}

void GpuCache::UploadMesh(const ::Mesh& mesh, GpuMesh& gpu, FrameStats& stats) {
  const size_t count = mesh.vertices.size();
  // The staging vectors are members, so their capacity is reused from one upload to the next.
  vertexStaging_.resize(count * kFloatsPerVertex);
  for (size_t i = 0; i < count; ++i) {
    float* v = &vertexStaging_[i * kFloatsPerVertex];
    const Vector3& p = mesh.vertices[i];
    // Attribute arrays may be shorter than the positions or empty; the gaps get an up normal, zero
    // uv and white.
    const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
    const Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0);
    const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color{1, 1, 1, 1};
    const float values[kFloatsPerVertex] = {p.x,  p.y,  p.z, n.x, n.y, n.z,
                                            uv.x, uv.y, c.r, c.g, c.b, c.a};
    std::memcpy(v, values, sizeof(values));
  }
  indexStaging_.clear();
  gpu.submeshes.resize(mesh.submeshes.size());
  for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
    const auto& list = mesh.submeshes[s];
    // Start and length, counted in indices: lists of 36 and 12 give {0, 36} and {36, 12}.
    gpu.submeshes[s] = {static_cast<int>(indexStaging_.size()), static_cast<int>(list.size())};
    // An index past the vertices becomes 0, so the GPU does not fetch outside the buffer.
    for (uint32_t index : list)
      indexStaging_.push_back(index < count ? index : 0);
  }

  const bool fresh = gpu.vao == 0;
  if (fresh) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
  }
  // Bound ahead of the element buffer, because the vertex array is what records that binding.
  glBindVertexArray(gpu.vao);
  const auto vertexBytes = static_cast<int64_t>(vertexStaging_.size() * sizeof(float));
  const auto indexBytes = static_cast<int64_t>(indexStaging_.size() * sizeof(uint32_t));
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  // Same size again (particles each frame): rewrite in place, else reallocate.
  if (vertexBytes == gpu.vertexBytes) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, vertexStaging_.data());
  } else {
    glBufferData(GL_ARRAY_BUFFER, vertexBytes, vertexStaging_.data(), GL_DYNAMIC_DRAW);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  // Decided separately from the vertices, since either size can change alone.
  if (indexBytes == gpu.indexBytes) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, indexStaging_.data());
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, indexStaging_.data(), GL_DYNAMIC_DRAW);
  }
  // Once is enough: later uploads keep the buffer names, so the recorded layout still holds.
  if (fresh) {
    // Offsets are given in floats: the uv at 6 starts at byte 24, after position and normal.
    const auto at = [](int floats) {
      return reinterpret_cast<const void*>(floats * sizeof(float));
    };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kVertexStride, at(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kVertexStride, at(3));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kVertexStride, at(6));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kVertexStride, at(8));
    // The object matrix: four columns per instance, pointed at each draw's slice.
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // A four-by-four matrix takes four locations, here 4 to 7; the divisor moves them on once per
    // instance instead of once per vertex.
    for (GLuint column = 0; column < 4; ++column) {
      glEnableVertexAttribArray(4 + column);
      glVertexAttribDivisor(4 + column, 1);
    }
  }
  glBindVertexArray(0);
  // Only the difference is added, so this must precede the two assignments below: going from 1000
  // to 1200 bytes adds 200.
  residentBytes_ += vertexBytes + indexBytes - gpu.vertexBytes - gpu.indexBytes;
  gpu.vertexBytes = vertexBytes;
  gpu.indexBytes = indexBytes;
  gpu.version = mesh.version();
  stats.bufferBytes += vertexBytes + indexBytes;
}

GLuint GpuCache::Texture(const ::Texture* texture) {
  if (texture == nullptr) return white_;
  // A render texture's image already lives on the GPU, so its colour attachment is returned and
  // `pixels` is not consulted.
  if (const auto* target = dynamic_cast<const RenderTexture*>(texture)) {
    const GpuTarget* gpu = Target(*target);
    return gpu != nullptr ? gpu->color : white_;
  }
  // Negative sizes are clamped first; cast directly they would become enormous.
  const size_t bytes = static_cast<size_t>(std::max(texture->width, 0)) *
                       static_cast<size_t>(std::max(texture->height, 0)) * 4;
  // GL would read past the end of a pixel array that is too short, so white is returned before any
  // upload.
  if (bytes == 0 || texture->pixels.size() < bytes) return white_;
  GpuTexture& gpu = textures_[texture];
  gpu.lastUsed = frame_;
  if (gpu.version == texture->version()) return gpu.texture;
  if (gpu.texture == 0) glGenTextures(1, &gpu.texture);
  // Rows as they are: texture coordinate v = 0 is the image's top row, as the mesh builders
  // lay their uvs out.
  glBindTexture(GL_TEXTURE_2D, gpu.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texture->pixels.data());
  // Only Trilinear gets a mipmap chain, generated after level 0 has been filled.
  const bool mipmaps = texture->filter == TextureFilter::Trilinear;
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  SetSampling(GL_TEXTURE_2D, texture->wrap, texture->filter, mipmaps);
  gpu.version = texture->version();
  gpu.bytes = static_cast<int64_t>(bytes);
  return gpu.texture;
}

GLuint GpuCache::Cubemap(const ::Cubemap* cube) {
  // Failure gives 0 and not white_, which is a 2D texture and cannot be bound as a cube.
  if (cube == nullptr || cube->size <= 0) return 0;
  const size_t bytes = static_cast<size_t>(cube->size) * static_cast<size_t>(cube->size) * 4;
  // All faces are checked before an entry is made, so a cube is not left half uploaded.
  for (const auto& face : cube->faces) {
    if (face.size() < bytes) return 0;
  }
  GpuTexture& gpu = cubes_[cube];
  gpu.lastUsed = frame_;
  if (gpu.version == cube->version()) return gpu.texture;
  if (gpu.texture == 0) glGenTextures(1, &gpu.texture);
  glBindTexture(GL_TEXTURE_CUBE_MAP, gpu.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL's cube faces are laid out for a left-handed world seen from inside, as ours are: the
  // first row of each face is its top.
  for (int face = 0; face < 6; ++face) {
    // The face constants are consecutive, so faces must be stored as +X, -X, +Y, -Y, +Z, -Z.
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, GL_RGBA8,
                 cube->size, cube->size, 0, GL_RGBA, GL_UNSIGNED_BYTE, cube->faces[face].data());
  }
  glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
  SetSampling(GL_TEXTURE_CUBE_MAP, TextureWrap::Clamp, TextureFilter::Trilinear, true);
  gpu.version = cube->version();
  // Counts the six base faces without their mipmaps: size 256 gives 262144 * 6 = 1572864.
  gpu.bytes = static_cast<int64_t>(bytes * 6);
  return gpu.texture;
}

GpuTarget* GpuCache::Target(const RenderTexture& texture) {
  if (texture.width <= 0 || texture.height <= 0) return nullptr;
  GpuTarget& gpu = targets_[&texture];
  gpu.lastUsed = frame_;
  if (gpu.version == texture.version() && gpu.framebuffer != 0) return &gpu;
  // A new version may bring another size, so all three objects are rebuilt together.
  if (gpu.framebuffer != 0) FreeTarget(gpu);
  gpu.width = texture.width;
  gpu.height = texture.height;
  glGenTextures(1, &gpu.color);
  glBindTexture(GL_TEXTURE_2D, gpu.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, gpu.width, gpu.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  // Only level 0 exists, so mipmap filters are ruled out whatever the texture's filter asks for.
  SetSampling(GL_TEXTURE_2D, texture.wrap, texture.filter, false);
  glGenRenderbuffers(1, &gpu.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, gpu.depth);
  // One renderbuffer holds both depth and stencil, to match the combined attachment point used
  // below.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, gpu.width, gpu.height);
  glGenFramebuffers(1, &gpu.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            gpu.depth);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // This leaves the default framebuffer bound and not the previous one, so a caller drawing into
  // the target must bind it afterwards.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Debug::LogWarning("RenderTexture ", gpu.width, "x", gpu.height,
                      ": the GPU refuses it (status 0x", std::hex, status, ")");
    FreeTarget(gpu);
    // Removing the entry means the next request tries again from scratch; `gpu` no longer refers
    // to anything after this line.
    targets_.erase(&texture);
    return nullptr;
  }
  // Recorded only on success, so an incomplete target is not mistaken for a current one.
  gpu.version = texture.version();
  return &gpu;
}

void GpuCache::UploadInstances(const void* data, int64_t bytes, FrameStats& stats) {
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  if (bytes > instanceCapacity_) {
    // Grows by half again, so a rising count settles after a few frames.
    instanceCapacity_ = std::max<int64_t>(bytes + bytes / 2, 64 * 256);
    // The floor is 16384 bytes: a request for 10000 grows to 15000 and is lifted to 16384, one for
    // 20000 reserves 30000.
    glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
  }
  // Writing starts at offset 0, so each call replaces the instances of the one before.
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
  stats.bufferBytes += bytes;
}

void GpuCache::EndFrame(uint64_t frame) {
  // Set on every call, even without a sweep, because lookups stamp entries with it until the next
  // one.
  frame_ = frame;
  if (frame % kSweepEvery != 0) return;
  // Written as a sum because the numbers are unsigned: at frame 120, `frame - kUnusedFrames` would
  // wrap round and make every entry look stale.
  const auto stale = [&](uint64_t lastUsed) { return lastUsed + kUnusedFrames < frame; };
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (!stale(it->second.lastUsed)) {
      ++it;
      continue;
    }
    // Subtracted while the entry still exists, to keep the resident total in step with the buffers
    // held.
    residentBytes_ -= it->second.vertexBytes + it->second.indexBytes;
    FreeMesh(it->second);
    it = meshes_.erase(it);
  }
  // A proxy's GPU buffers are stamped no later than the proxy itself, so the mesh sweep above has
  // already freed them by the time its address is released here.
  for (auto it = proxies_.begin(); it != proxies_.end();) {
    it = stale(it->second.lastUsed) ? proxies_.erase(it) : std::next(it);
  }
  // One generic lambda serves both maps, as their entries have the same `texture` and `lastUsed`
  // fields.
  const auto sweepTextures = [&](auto& map) {
    for (auto it = map.begin(); it != map.end();) {
      if (!stale(it->second.lastUsed)) {
        ++it;
        continue;
      }
      glDeleteTextures(1, &it->second.texture);
      it = map.erase(it);
    }
  };
  sweepTextures(textures_);
  sweepTextures(cubes_);
  for (auto it = targets_.begin(); it != targets_.end();) {
    if (!stale(it->second.lastUsed)) {
      ++it;
      continue;
    }
    FreeTarget(it->second);
    it = targets_.erase(it);
  }
}
