// The game scene's audio: volume 0 silences the effects but not the ambience; the room screen
// sounds as it opens and closes.

#include <gtest/gtest.h>

#include "platform/audio/AudioRecorder.h"
#include "rooms/RoomManager.h"
#include "save/DataSettings.h"
#include "sound/AmbientManager.h"
#include "sound/AudioManager.h"
#include "support/GameFixture.h"

namespace {

// Gives the volume of the first recorded sound under the prefix, or -1 when there is none. A
// result of 0 therefore means that the sound was played, but silently.
float RecordedVolume(const char* prefix) {
  for (const PlayedSound& p : AudioRecorder::played())
    if (p.clip != nullptr && p.clip->path().starts_with(prefix)) return p.volume;
  return -1.0f;
}

class AudioSceneTest : public GameFixture {};

TEST_F(AudioSceneTest, SoundVolumeZeroSilencesEffectsButNotTheAmbience) {
  Boot();
  DataSettings::data->volume_sound = 0.0f;
  DataSettings::data->volume_ambient = 0.6f;
  // The settings are written straight into the data, so each manager is told to take up its new
  // volume before anything plays.
  AudioManager::Instance->RefreshVolume();
  AmbientManager::Instance->RefreshVolume();
  AudioRecorder::Clear();

  AudioManager::Instance->PlayInterface(3);
  AmbientManager::Instance->NewAmbient();
  EXPECT_FLOAT_EQ(RecordedVolume("Sounds/Interface/"), 0.0f);
  // Two seconds of frames let the new ambience come up. The two sources are added together, so it
  // does not matter how the sound is shared between them.
  Step(120);
  const AmbientManager& ambient = *AmbientManager::Instance;
  EXPECT_GT(ambient.sounds[AmbientManager::soundNextID]->EffectiveVolume() +
                ambient.sounds[AmbientManager::soundCurID]->EffectiveVolume(),
            0.5f);
}

TEST_F(AudioSceneTest, RoomScreenSoundsAsItOpensAndCloses) {
  Boot();
  AudioRecorder::Clear();
  RoomManager::Instance->ShowRoomSelection();
  EXPECT_EQ(AudioRecorder::CountPlayed("Sounds/Map/map_open_"), 1);
  RoomManager::Instance->HideRoomSelection();
  EXPECT_EQ(AudioRecorder::CountPlayed("Sounds/Map/map_close_"), 1);
  // The total shows that closing added one sound and did not repeat the opening one.
  EXPECT_EQ(AudioRecorder::CountPlayed("Sounds/Map/"), 2);
}

}  // namespace
