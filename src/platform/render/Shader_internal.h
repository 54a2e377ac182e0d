#pragma once
// The custom shaders registered through Shader::Register, for the program cache.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/render/Shader.h"

struct CustomShader {
  std::string name;
  std::string fragmentSource;
  ShaderBlend blend = ShaderBlend::Opaque;
  // Changes when the shader is registered again, so the program is rebuilt.
  uint64_t version = 0;
};

const CustomShader* FindCustomShader(std::string_view name);
