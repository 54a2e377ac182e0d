/*
 * Builds the GL programs for surfaces, shadows and the sky, and picks the one a material draws
 * with. Initialize has to succeed before ForMaterial is used, because the unlit program it stores
 * is what ForMaterial falls back to. Custom shaders are compiled later, when a material first asks
 * for one, and join the same list as the built-in ones. A sourceVersion of 0 marks a built-in
 * entry.
 */
#include "platform/render/ShaderPrograms_internal.h"

#include <algorithm>

#include "platform/base/Debug.h"
#include "platform/render/GlProgram_internal.h"
#include "platform/render/Material.h"
#include "platform/render/ShaderSources_internal.h"
#include "platform/render/Shader_internal.h"

namespace {

constexpr const char* kVersionLine = "#version 300 es\n";

struct BuiltIn {
  const char* name;
  const char* defines;
  ShaderBlend blend;
};

// The unlit one must stay at ShaderPrograms::kUnlitIndex: it is the fallback.
constexpr BuiltIn kBuiltIns[] = {
    {"Lit", "#define LIT\n", ShaderBlend::Opaque},        {"Unlit", "", ShaderBlend::Opaque},
    {"Transparent", "#define LIT\n", ShaderBlend::Alpha}, {"Particles", "", ShaderBlend::Alpha},
    {"Particles/Additive", "", ShaderBlend::Additive},
};

// GLSL requires the version line first. The defines come before the body so that its LIT test sees
// them, and the prelude before the body because the body uses its declarations.
GLuint BuildSurface(const char* defines, const char* body, std::string_view name) {
  GLuint vertex = CompileStage(GL_VERTEX_SHADER, {kVersionLine, kSurfaceVertexSource}, name);
  GLuint fragment = CompileStage(GL_FRAGMENT_SHADER,
                                 {kVersionLine, defines, kSurfaceFragmentPrelude, body}, name);
  return Link(vertex, fragment, name);
}

// Locations change with each link, so this runs after every successful build. A uniform the shader
// does not use gives -1, which glUniform calls ignore.
void FindUniforms(SurfaceProgram& p) {
  const auto at = [&](const char* uniform) { return glGetUniformLocation(p.id, uniform); };
  SurfaceUniforms& u = p.u;
  u.viewProj = at("u_ViewProj");
  u.mainTexST = at("u_MainTex_ST");
  u.color = at("u_Color");
  u.metallic = at("u_Metallic");
  u.glossiness = at("u_Glossiness");
  u.emission = at("u_Emission");
  u.time = at("u_Time");
  u.cameraPos = at("u_CameraPos");
  u.viewportRect = at("u_ViewportRect");
  u.clipPlane = at("u_ClipPlane");
  u.fullPath = at("u_FullPath");
  u.lightDir = at("u_LightDir");
  u.lightColor = at("u_LightColor");
  u.ambientSky = at("u_AmbientSky");
  u.ambientEquator = at("u_AmbientEquator");
  u.ambientGround = at("u_AmbientGround");
  u.shadowMatrix = at("u_ShadowMatrix");
  u.shadowStrength = at("u_ShadowStrength");
  u.shadowTexel = at("u_ShadowTexel");
  u.shadowNormalBias = at("u_ShadowNormalBias");
  u.hasReflCube = at("u_HasReflCube");
  u.hasFogCube = at("u_HasFogCube");
  u.fogColor = at("u_FogColor");
  u.fog = at("u_Fog");
  u.reflectionStrength = at("u_ReflectionStrength");
  // glUniform1i writes to the program in use, so this one is bound first. Samplers left at their
  // default would all share unit 0, and GL refuses to draw when samplers of different types do
  // that.
  glUseProgram(p.id);
  glUniform1i(at("u_MainTex"), kUnitMain);
  glUniform1i(at("u_ShadowMap"), kUnitShadow);
  glUniform1i(at("u_ReflCube"), kUnitReflCube);
  glUniform1i(at("u_FogCube"), kUnitFogCube);
  glUniform1i(at("u_ReflectionTex"), kUnitReflection);
}

}  // namespace

bool ShaderPrograms::Initialize() {
  // An empty list makes each position match kBuiltIns, which unlit() depends on.
  surfaces_.clear();
  for (const BuiltIn& b : kBuiltIns) {
    SurfaceProgram p;
    p.name = b.name;
    p.blend = b.blend;
    p.id = BuildSurface(b.defines, kSurfaceFragmentBody, b.name);
    if (p.id == 0) return false;
    FindUniforms(p);
    surfaces_.push_back(std::move(p));
  }
  shadow_ = Link(CompileStage(GL_VERTEX_SHADER, {kVersionLine, kShadowVertexSource}, "shadow"),
                 CompileStage(GL_FRAGMENT_SHADER, {kVersionLine, kShadowFragmentSource}, "shadow"),
                 "shadow");
  sky_ = Link(CompileStage(GL_VERTEX_SHADER, {kVersionLine, kSkyVertexSource}, "sky"),
              CompileStage(GL_FRAGMENT_SHADER, {kVersionLine, kSkyFragmentSource}, "sky"), "sky");
  if (shadow_ == 0 || sky_ == 0) return false;
  shadowViewProj_ = glGetUniformLocation(shadow_, "u_ViewProj");
  skyInverseViewProj_ = glGetUniformLocation(sky_, "u_InverseViewProj");
  glUseProgram(sky_);
  glUniform1i(glGetUniformLocation(sky_, "u_Sky"), kUnitSky);
  glUseProgram(0);
  return true;
}

void ShaderPrograms::Shutdown() {
  for (SurfaceProgram& p : surfaces_) {
    if (p.id != 0) glDeleteProgram(p.id);
  }
  surfaces_.clear();
  if (shadow_ != 0) glDeleteProgram(shadow_);
  if (sky_ != 0) glDeleteProgram(sky_);
  shadow_ = sky_ = 0;
  // A shader that is still broken may warn again after the next Initialize.
  warned_.clear();
}

SurfaceProgram* ShaderPrograms::ForMaterial(const Material& material) {
  for (SurfaceProgram& p : surfaces_) {
    if (p.name != material.shader) continue;
    // A custom entry is not returned from here, since it may have been registered again; Custom
    // compares versions first. A built-in wins over a custom shader of the same name.
    if (p.sourceVersion == 0) return &p;  // built in
    break;
  }
  SurfaceProgram* custom = Custom(material.shader);
  if (custom == nullptr) {
    WarnOnce(material.shader, material.path(), "is not a known shader");
    return &unlit();
  }
  if (custom->failed) {
    WarnOnce(material.shader, material.path(), "did not build");
    return &unlit();
  }
  return custom;
}

SurfaceProgram* ShaderPrograms::Custom(std::string_view name) {
  const CustomShader* source = FindCustomShader(name);
  if (source == nullptr) return nullptr;
  auto it = std::find_if(surfaces_.begin(), surfaces_.end(),
                         [&](const SurfaceProgram& p) { return p.name == name; });
  if (it != surfaces_.end() && it->sourceVersion == source->version) return &*it;
  if (it == surfaces_.end()) {
    it = surfaces_.insert(surfaces_.end(), SurfaceProgram{});
    it->name = std::string(name);
  } else if (it->id != 0) {
    glDeleteProgram(it->id);
  }
  it->blend = source->blend;
  it->sourceVersion = source->version;
  // The new program has no view uniforms yet, whatever pass the old one had seen.
  it->pass = 0;
  it->id = BuildSurface("", source->fragmentSource.c_str(), name);
  // The version is stored even when the build fails, so the same broken source is not compiled for
  // every material that asks; registering it again gives it another try.
  it->failed = it->id == 0;
  if (!it->failed) FindUniforms(*it);
  return &*it;
}

void ShaderPrograms::WarnOnce(std::string_view shaderName, std::string_view materialName,
                              const char* why) {
  // Only the shader's name counts, so the first material to use it is named and later ones stay
  // silent.
  if (std::find(warned_.begin(), warned_.end(), shaderName) != warned_.end()) return;
  warned_.emplace_back(shaderName);
  Debug::LogWarning("Material \"", materialName, "\": shader \"", shaderName, "\" ", why,
                    "; drawn with the safe unlit shader");
}
