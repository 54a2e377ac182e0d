#pragma once
// Compiled GL programs: the built-in surface shaders, custom ones, the shadow caster and the
// sky. A material whose shader is unknown or does not compile draws with the safe unlit one.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Gl_internal.h"
#include "platform/render/Shader.h"

class Material;

// Where a surface program's uniforms are; -1 for those it does not use.
struct SurfaceUniforms {
  GLint viewProj, mainTexST, color, metallic, glossiness, emission, time;
  GLint cameraPos, viewportRect, clipPlane, fullPath;
  GLint lightDir, lightColor, ambientSky, ambientEquator, ambientGround;
  GLint shadowMatrix, shadowStrength, shadowTexel, shadowNormalBias;
  GLint hasReflCube, hasFogCube, fogColor, fog, reflectionStrength;
};

// Texture units, fixed for every surface program.
enum TextureUnit : GLint {
  kUnitMain = 0,
  kUnitShadow = 1,
  kUnitReflCube = 2,
  kUnitFogCube = 3,
  kUnitReflection = 4,
  kUnitSky = 5,
};

struct SurfaceProgram {
  std::string name;
  GLuint id = 0;
  ShaderBlend blend = ShaderBlend::Opaque;
  SurfaceUniforms u{};
  // The pass whose view uniforms were last set on this program.
  uint64_t pass = 0;
  // Custom shaders: the registration it was built from; a failed build stays failed.
  uint64_t sourceVersion = 0;
  bool failed = false;

  bool transparent() const { return blend != ShaderBlend::Opaque; }
};

class ShaderPrograms {
 public:
  // False (with the info log) when a built-in shader does not build.
  bool Initialize();
  void Shutdown();

  // Never null: unknown or broken shaders give the safe unlit program, with one warning.
  SurfaceProgram* ForMaterial(const Material& material);
  SurfaceProgram& unlit() { return surfaces_[kUnlitIndex]; }

  GLuint shadowProgram() const { return shadow_; }
  GLint shadowViewProj() const { return shadowViewProj_; }
  GLuint skyProgram() const { return sky_; }
  GLint skyInverseViewProj() const { return skyInverseViewProj_; }

  // Every surface program, for setting per-frame values.
  std::deque<SurfaceProgram>& surfaces() { return surfaces_; }

 private:
  static constexpr size_t kUnlitIndex = 1;

  SurfaceProgram* Custom(std::string_view name);
  void WarnOnce(std::string_view shaderName, std::string_view materialName, const char* why);

  // A deque: programs added while a frame is gathered keep the others in place.
  std::deque<SurfaceProgram> surfaces_;
  std::vector<std::string> warned_;
  GLuint shadow_ = 0;
  GLint shadowViewProj_ = -1;
  GLuint sky_ = 0;
  GLint skyInverseViewProj_ = -1;
};
