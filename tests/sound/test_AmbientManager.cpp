// The ambience: tracks without repeats, cross-fades counted in physics steps, the low-pass
// sweeps, and the pause at volume 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/ClassWideState.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Random.h"
#include "save/DataSettings.h"
#include "sound/AmbientManager.h"
#include "support/EngineFixture.h"

namespace {

std::string Scene(const std::string& tracks) {
  return R"({ "objects": [
    { "name": "Ambient",
      "components": [ { "type": "AmbientManager", "soundList": [)" +
         tracks + R"(],
                        "curveOn": [[0, 0], [1, 1]], "curveOff": [[0, 0], [1, 1]] } ],
      "children": [
        { "name": "A", "components": [ { "type": "AudioSource", "loop": true },
                                      { "type": "AudioLowPassFilter" } ] },
        { "name": "B", "components": [ { "type": "AudioSource", "loop": true },
                                      { "type": "AudioLowPassFilter" } ] } ] } ] })";
}

const char* kFour =
    R"("Sounds/Ambient/room_tone", "Sounds/Ambient/soft_rain", "Sounds/Ambient/distant_arcade",
       "Sounds/Ambient/evening_crickets")";

class AmbientTest : public EngineFixture {
 protected:
  AmbientTest() {
    Random::InitState(7);
    AudioRecorder::Clear();
  }

  // The settings live in the scene, so they come after it (the manager reads 1 until then).
  // The scene has no run state to start the class-wide fields afresh, so a boot does it.
  void Boot(const std::string& tracks = kFour) {
    ResetClassWideState();
    LoadScene(Scene(tracks));
    settings = GameObject::Create("Settings")->AddComponent<DataSettings>();
    DataSettings::data = settings;
    settings->volume_ambient = 1.0f;
  }
  AmbientManager& ambient() { return *AmbientManager::Instance; }
  // Fixed steps: one 0.02 s frame each.
  void Steps(int n) { Step(n, 0.02f); }
  int StepsUntilFadeEnds() {
    int n = 0;
    while (ambient().newAmbient && n < 1000) {
      Steps(1);
      ++n;
    }
    return n;
  }

  DataSettings* settings = nullptr;
};

TEST_F(AmbientTest, TracksNeverRepeatWithinACycleNorAcrossItsEnd) {
  Boot();
  for (int seed = 0; seed < 20; ++seed) {
    Random::InitState(static_cast<uint32_t>(seed));
    std::vector<int> chosen;
    for (int i = 0; i < 12; ++i) {
      ambient().NewAmbient();
      chosen.push_back(AmbientManager::curTrackID);
    }
    for (size_t i = 1; i < chosen.size(); ++i)
      EXPECT_NE(chosen[i], chosen[i - 1]) << "seed " << seed << " at " << i;
  }
  // After creation (whose pick counts as used) the next three picks use the other tracks,
  // then a new cycle starts.
  AmbientManager::isUsed.fill(false);
  ambient().UpdateClipID();
  std::set<int> cycle{AmbientManager::curTrackID};
  for (int i = 0; i < 3; ++i) {
    ambient().NewAmbient();
    cycle.insert(AmbientManager::curTrackID);
  }
  EXPECT_EQ(cycle.size(), 4u);
}

TEST_F(AmbientTest, CrossFadeLengthFollowsTheSetting) {
  struct Case {
    float volume;
    int steps;
  };
  for (const Case c : {Case{1.0f, 101}, Case{0.5f, 51}}) {
    Boot();
    // A new track restarts the fade from 0 and the full setting.
    settings->volume_ambient = c.volume;
    ambient().NewAmbient();
    EXPECT_EQ(StepsUntilFadeEnds(), c.steps) << "volume " << c.volume;
    // The roles swapped: the new track plays on source 1, the old one stopped.
    EXPECT_EQ(AmbientManager::soundCurID, 1);
    EXPECT_EQ(AmbientManager::soundNextID, 0);
    EXPECT_TRUE(ambient().sounds[1]->isPlaying());
    EXPECT_FALSE(ambient().sounds[0]->isPlaying());
    EXPECT_NEAR(ambient().sounds[1]->volume, c.volume, 0.011f);
    EXPECT_TRUE(ambient().sounds[1]->ignoreListenerVolume);
  }
}

TEST_F(AmbientTest, LowPassStartsClosedOpensAndReversesMidway) {
  Boot();
  EXPECT_FLOAT_EQ(ambient().lowPassFilter[0]->cutoffFrequency, 500.0f);
  ambient().LowPass(false);
  Steps(67);
  EXPECT_FALSE(ambient().offLowPass);
  EXPECT_NEAR(ambient().lowPassFilter[1]->cutoffFrequency, 16000.0f, 1.0f);

  ambient().LowPass(true);
  Steps(30);
  EXPECT_NEAR(ambient().changeLowPass, 0.7f, 0.01f);
  ambient().LowPass(false);
  Steps(1);
  const float at = ambient().changeLowPass;
  EXPECT_NEAR(at, 0.72f, 0.01f);
  EXPECT_NEAR(ambient().lowPassFilter[0]->cutoffFrequency, 500.0f + 15500.0f * at, 1.0f);
  Steps(20);
  EXPECT_FALSE(ambient().offLowPass);
}

TEST_F(AmbientTest, VolumeZeroPausesAndFreezesThenResumes) {
  Boot();
  StepsUntilFadeEnds();
  ambient().NewAmbient();
  Steps(10);  // both tracks sound, mid-fade
  settings->volume_ambient = 0.0f;
  ambient().RefreshVolume();
  const float up = ambient().changeUp;
  Steps(50);
  EXPECT_FLOAT_EQ(ambient().changeUp, up);
  for (const Ref<AudioSource>& s : ambient().sounds)
    EXPECT_FALSE(s->isPlaying());

  settings->volume_ambient = 0.8f;
  ambient().RefreshVolume();
  for (const Ref<AudioSource>& s : ambient().sounds) {
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->volume, 0.8f);
  }
  Steps(1);
  EXPECT_GT(ambient().changeUp, up);
}

TEST_F(AmbientTest, EmptyTrackListWarnsOnEveryCallAndKeepsWorking) {
  AllowProblems();
  Boot("");
  ambient().NewAmbient();
  EXPECT_EQ(
      log.Count(LogLevel::Warning, "No ambient clips in the massive. Canceling 'play ambient'"), 2);
  ambient().LowPass(false);
  Steps(70);
  ambient().RefreshVolume();
  EXPECT_EQ(AudioRecorder::playingCount(), 0);
}

TEST_F(AmbientTest, OneTrackStaysWithoutHanging) {
  Boot(R"("Sounds/Ambient/room_tone")");
  ambient().NewAmbient();
  EXPECT_EQ(AmbientManager::curTrackID, 0);
}

}  // namespace
