/*
 * Draws batched quads in OpenGL ES 3 with one shader program and one atlas texture. Every Buffer
 * has its own vertices, but all share one index buffer whose name each vertex array records, so
 * Initialize must run before CreateBuffer. Upload fills a buffer and grows the shared indices to
 * match. A frame runs BeginFrame, then BeginWorld or BeginScreen with their Draw calls, then
 * EndFrame; Draw relies on the program, atlas, blending and depth state those calls left set.
 */
#include "platform/render/CanvasDraw.h"

#include <algorithm>

#include "platform/render/GlProgram_internal.h"

namespace {

// The position is also passed on untransformed, so the fragment shader can compare it with the
// clip rectangle in the same units.
const char* const kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_style;
layout(location = 4) in vec4 a_clip;
uniform mat4 u_toClip;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_style;
out vec4 v_clip;
out vec2 v_canvas;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_style = a_style;
  v_clip = a_clip;
  v_canvas = a_position;
  gl_Position = u_toClip * vec4(a_position, 0.0, 1.0);
}
)";

// Distance fields are cut at their edge value with a ramp one screen pixel wide (from the
// field's own slope), so glyphs and rounded corners stay sharp at any scale.
const char* const kFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D u_atlas;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_style;
in vec4 v_clip;
in vec2 v_canvas;
out vec4 o_color;
void main() {
  if (any(lessThan(v_canvas, v_clip.xy)) || any(greaterThanEqual(v_canvas, v_clip.zw))) discard;
  vec4 texel = texture(u_atlas, v_uv);
  vec4 color;
  if (v_style.x < 0.5) {
    color = texel * v_color;
  } else {
    float ramp = max(fwidth(texel.a) * 0.7, 0.004) + v_style.z;
    float coverage = smoothstep(v_style.y - ramp, v_style.y + ramp, texel.a);
    color = vec4(v_color.rgb, v_color.a * coverage);
  }
  // Nothing visible: leave the stencil alone too, so masks take the shape of their graphic.
  if (color.a < 0.004) discard;
  o_color = color;
}
)";

// GL takes buffer offsets through a pointer parameter; the value is a byte count and is not
// dereferenced as an address.
const void* At(size_t offset) {
  return reinterpret_cast<const void*>(offset);
}

}  // namespace

bool CanvasDraw::Initialize(int atlasWidth, int atlasHeight) {
  program_ = Link(CompileStage(GL_VERTEX_SHADER, {kVertexShader}, "UI"),
                  CompileStage(GL_FRAGMENT_SHADER, {kFragmentShader}, "UI"), "UI");
  // A stage that fails to compile gives 0 and Link passes that on, so this one test covers both
  // stages and the link.
  if (program_ == 0) return false;
  toClipLocation_ = glGetUniformLocation(program_, "u_toClip");
  atlasLocation_ = glGetUniformLocation(program_, "u_atlas");

  atlasWidth_ = atlasWidth;
  atlasHeight_ = atlasHeight;
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  // Null data reserves the storage only; the texels arrive through UploadAtlasRows.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlasWidth, atlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  // GL's default minifying filter expects mipmaps. This texture has level 0 alone and would be
  // incomplete without this line.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenBuffers(1, &indices_);
  return true;
}

void CanvasDraw::Shutdown() {
  glDeleteBuffers(1, &indices_);
  glDeleteTextures(1, &atlas_);
  glDeleteProgram(program_);
  indices_ = atlas_ = program_ = 0;
  // The index buffer is gone, so the count must drop too, or EnsureQuadIndices would skip filling
  // the one a later Initialize creates.
  indexQuads_ = 0;
}

CanvasDraw::Buffer CanvasDraw::CreateBuffer() {
  Buffer b;
  glGenVertexArrays(1, &b.vao);
  glGenBuffers(1, &b.vbo);
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  // The vertex array records this binding, which is why Draw binds nothing but the array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  const auto stride = static_cast<GLsizei>(sizeof(UIVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, At(offsetof(UIVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, At(offsetof(UIVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, At(offsetof(UIVertex, r)));
  glEnableVertexAttribArray(3);
  // Normalised bytes reach the shader as 0 to 1: mode 255 becomes 1.0 and passes the shader's 0.5
  // test, edge 128 becomes about 0.502.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, At(offsetof(UIVertex, mode)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, At(offsetof(UIVertex, clipMinX)));
  glBindVertexArray(0);
  return b;
}

void CanvasDraw::DeleteBuffer(Buffer& buffer) {
  glDeleteVertexArrays(1, &buffer.vao);
  glDeleteBuffers(1, &buffer.vbo);
  buffer = Buffer{};
}

size_t CanvasDraw::Upload(Buffer& buffer, const std::vector<UIVertex>& vertices) {
  const size_t bytes = vertices.size() * sizeof(UIVertex);
  glBindBuffer(GL_ARRAY_BUFFER, buffer.vbo);
  // A fresh store each time (same size, so the driver recycles it): writing into the one the
  // previous frame still draws from would wait for the GPU.
  if (bytes > buffer.capacity) buffer.capacity = bytes + bytes / 2;
  // Capacity never shrinks: 1000 bytes into an empty buffer reserve 1500, and a later upload of
  // 1200 still allocates 1500.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer.capacity), nullptr, GL_DYNAMIC_DRAW);
  if (bytes > 0)
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
  EnsureQuadIndices(vertices.size() / 4);
  return bytes;
}

void CanvasDraw::EnsureQuadIndices(size_t quads) {
  if (quads <= indexQuads_) return;
  // Doubling keeps regrowth rare: with 1024 quads held, a request for 1100 builds 2048.
  size_t grown = std::max<size_t>(quads, indexQuads_ * 2);
  grown = std::max<size_t>(grown, 1024);
  std::vector<uint32_t> data(grown * 6);
  for (size_t q = 0; q < grown; ++q) {
    const auto base = static_cast<uint32_t>(q * 4);
    // Two triangles share the diagonal from the first to the third corner, so vertices must go
    // round the quad in order. Quad 2 has base 8 and gives 8, 9, 10 and 8, 10, 11.
    const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    std::copy(quad, quad + 6, data.begin() + static_cast<ptrdiff_t>(q * 6));
  }
  // With no vertex array bound, the element binding below cannot overwrite the one recorded in
  // some other array.
  glBindVertexArray(0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  // The buffer keeps its name and only its store is replaced, so existing vertex arrays see the
  // longer list without being set up again.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(uint32_t)),
               data.data(), GL_STATIC_DRAW);
  indexQuads_ = grown;
}

void CanvasDraw::UploadAtlasRows(const uint8_t* pixels, int yMin, int yMax) {
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // `pixels` starts at row 0, so the upload skips to yMin: at width 512 and yMin 10 that is 512 *
  // 10 * 4 = 20480 bytes.
  const uint8_t* rows = pixels + static_cast<size_t>(yMin) * static_cast<size_t>(atlasWidth_) * 4;
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, yMin, atlasWidth_, yMax - yMin, GL_RGBA, GL_UNSIGNED_BYTE,
                  rows);
}

void CanvasDraw::BeginFrame() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glUniform1i(atlasLocation_, 0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Alpha uses a source factor of one so that coverage accumulates: 0.5 drawn over 1 stays 1,
  // where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Canvases leave the depth buffer as it is, even when BeginWorld tests against it; EndFrame
  // turns writes on again.
  glDepthMask(GL_FALSE);
}

void CanvasDraw::BeginWorld(const Rect& viewport) {
  glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
             static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
}

void CanvasDraw::BeginScreen(int width, int height) {
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
}

void CanvasDraw::Draw(const Buffer& buffer, const std::vector<UIDrawRange>& ranges,
                      bool usesStencil, const Matrix4x4& toClip, int& drawCalls, int& quads) {
  glUniformMatrix4fv(toClipLocation_, 1, GL_FALSE, &toClip[0][0]);
  glBindVertexArray(buffer.vao);
  if (usesStencil) {
    // glClear obeys the stencil write mask, so the mask is opened before clearing.
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
  }
  for (const UIDrawRange& range : ranges) {
    if (range.stencil == UIDrawRange::Stencil::Off) {
      glDisable(GL_STENCIL_TEST);
    } else {
      glEnable(GL_STENCIL_TEST);
      // The test applies to mask shapes too: an Increment with stencilRef 1 raises 1 to 2 and
      // leaves pixels at 0 alone, so a nested mask stays inside its parent.
      glStencilFunc(GL_EQUAL, range.stencilRef, 0xFF);
      const GLenum pass = range.stencil == UIDrawRange::Stencil::Increment   ? GL_INCR
                          : range.stencil == UIDrawRange::Stencil::Decrement ? GL_DECR
                                                                             : GL_KEEP;
      glStencilOp(GL_KEEP, GL_KEEP, pass);
      glStencilMask(pass == GL_KEEP ? 0x00 : 0xFF);
    }
    const GLboolean color = range.colorWrite ? GL_TRUE : GL_FALSE;
    // With colour off, a mask can still shape the stencil without being seen itself.
    glColorMask(color, color, color, color);
    // Each quad has six 32-bit indices: firstQuad 3 starts at index 18, byte 72.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.quadCount * 6), GL_UNSIGNED_INT,
                   At(static_cast<size_t>(range.firstQuad) * 6 * sizeof(uint32_t)));
    drawCalls += 1;
    quads += static_cast<int>(range.quadCount);
  }
  // Colour and stencil masks also limit later clears, so both go back to fully open.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
}

void CanvasDraw::EndFrame() {
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}
