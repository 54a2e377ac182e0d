#include "look/ShaderManager.h"

#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"

PT_REGISTER_COMPONENT(ShaderManager, Behaviour);

void ShaderManager::Reflect(TypeInfo<ShaderManager>& t) {
  t.Method("SetFog", &ShaderManager::SetFog);
}

void ShaderManager::Awake() {
  Instance = this;
  SetFog(kFogEndAtStart);
  Shader::DisableKeyword("EDITOR_MODE");
}

void ShaderManager::SetFog(int value) {
  Shader::SetGlobalInt("_FogStart", kFogStart);
  Shader::SetGlobalInt("_FogEnd", value);
  // The renderer draws fog only while the scene asks for it; the distances above decide where.
  RenderSettings::fog = true;
}
