#pragma once
// The global shader table: named values, textures and keywords every material reads, and
// the custom shaders a material may name besides the built-in ones.
//
// Globals the renderer reads: "_Skybox" (sky cube drawn behind a camera that clears with
// Skybox), "_FogCube" (fog colour in the view direction), "_ReflCube" (reflections of shiny
// surfaces), "_FogStart" and "_FogEnd" (linear fog distances). Keywords: "ES3_SUPPORT"
// (the full path: cube reflections and fog colour from the fog cube; without it surfaces take
// flat colours), "EDITOR_MODE" (authoring view: no fog).
//
// Built-in shaders: "Lit", "Unlit", "Transparent" (lit, alpha blended), "Particles" (unlit,
// vertex colours, alpha blended), "Particles/Additive".

#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Math.h"
#include "platform/render/Texture.h"

enum class ShaderBlend { Opaque = 0, Alpha = 1, Additive = 2 };

class Shader {
 public:
  static void SetGlobalFloat(std::string_view name, float value);
  static void SetGlobalInt(std::string_view name, int value) {
    SetGlobalFloat(name, static_cast<float>(value));
  }
  // `fallback` when the value was never set.
  static float GetGlobalFloat(std::string_view name, float fallback = 0.0f);
  static bool HasGlobalFloat(std::string_view name);
  static void SetGlobalColor(std::string_view name, const Color& value);
  static Color GetGlobalColor(std::string_view name, const Color& fallback = {0, 0, 0, 0});
  static void SetGlobalTexture(std::string_view name, std::shared_ptr<Cubemap> cube);
  static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture);
  static Cubemap* GetGlobalCubemap(std::string_view name);
  static Texture* GetGlobalTexture(std::string_view name);

  static void EnableKeyword(std::string_view keyword);
  static void DisableKeyword(std::string_view keyword);
  static bool IsKeywordEnabled(std::string_view keyword);

  // Forgets every global value, texture and keyword (a fresh start for tests).
  static void ResetGlobals();

  // A custom shader a material can name. `fragmentSource` is GLSL ES 3.00 after the
  // `#version` line; it gets the standard inputs (v_WorldPos, v_Normal, v_UV, v_Color) and
  // uniforms (u_Color, u_MainTex, u_CameraPos, u_Time, …) and writes `o_Color`. Compiled on
  // first use; a shader that fails to compile logs its info log and its materials draw with
  // the safe unlit shader.
  static void Register(std::string name, std::string fragmentSource,
                       ShaderBlend blend = ShaderBlend::Opaque);
  static bool IsRegistered(std::string_view name);
};
