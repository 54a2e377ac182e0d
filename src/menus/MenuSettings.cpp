#include "menus/MenuSettings.h"

#include "audio/AmbientManager.h"
#include "audio/AudioManager.h"
#include "camera/CameraManager.h"
#include "core/SessionData.h"
#include "platform/app/SystemInfo.h"
#include "platform/device/Haptics.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Shader.h"
#include "rooms/RoomManager.h"
#include "save/DataSettings.h"

namespace {

void RefreshVolumes() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->RefreshVolume();
  if (AmbientManager* ambient = AmbientManager::Instance.get()) ambient->RefreshVolume();
}

}  // namespace

bool MenuSettings::IsCapableDevice() {
  const GraphicsDeviceType type = SystemInfo::graphicsDeviceType();
  return type == GraphicsDeviceType::OpenGLES3 || type == GraphicsDeviceType::Metal;
}

void MenuSettings::Awake() {
  Instance = this;
  const bool capable = IsCapableDevice();
  if (capable) {
    Shader::EnableKeyword("ES3_SUPPORT");
  } else {
    Shader::DisableKeyword("ES3_SUPPORT");
  }
  DataSettings* settings = DataSettings::data.get();
  if (settings != nullptr && SessionData::data && SessionData::data->first_launch) {
    settings->quality = capable ? 0 : 2;
    isCheckFPS = capable;
  }
  RefreshVolumes();
}

void MenuSettings::UpdateSettings() {
  const DataSettings* settings = DataSettings::data.get();
  if (settings == nullptr) return;
  if (IsCapableDevice()) {
    QualitySettings::SetQualityLevel(settings->quality > 1 ? 1 : 0, true);
  } else {
    if (CameraManager* camera = CameraManager::Instance.get()) camera->SetDistance(220.0f);
    QualitySettings::SetQualityLevel(1, true);
  }
  if (RoomManager* rooms = RoomManager::Instance.get()) rooms->RefreshRoomReflection();
  Haptics::SetEnabled(settings->haptic);
  RefreshVolumes();
}

void MenuSettings::Reflect(TypeInfo<MenuSettings>& t) {
  t.Method("UpdateSettings", &MenuSettings::UpdateSettings);
}

PT_REGISTER_COMPONENT(MenuSettings, Behaviour);
