// Sources against the recorder: one-shots overlap, Play replaces, Stop and Pause reach every
// voice, and the mix follows the listener's volume and place.

#include <gtest/gtest.h>

#include "AudioTestClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace {

class AudioSourceTest : public EngineFixture {
 protected:
  // The played list and the listener volume are static and outlive a test, so both are reset here.
  // The destructor restores the volume as well, because one test leaves it at 0.
  AudioSourceTest() {
    AudioRecorder::Clear();
    AudioListener::volume = 1.0f;
    source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  }
  ~AudioSourceTest() override { AudioListener::volume = 1.0f; }

  AudioSource* source = nullptr;
};

// Two one-shots and two Play calls make four entries in the log but three voices, since the second
// Play takes the place of the first.
TEST_F(AudioSourceTest, OneShotsOverlapAndPlayReplacesOnlyTheClip) {
  const AssetRef<AudioClip> shot = TestClip(0.5f);
  source->PlayOneShot(shot);
  source->PlayOneShot(shot);
  source->clip = TestClip(1.0f);
  source->Play();
  source->Play();
  Step(3);
  EXPECT_EQ(AudioRecorder::playingCount(), 3);
  EXPECT_TRUE(source->isPlaying());
  ASSERT_EQ(AudioRecorder::played().size(), 4u);
  EXPECT_TRUE(AudioRecorder::played()[0].oneShot);
  EXPECT_FALSE(AudioRecorder::played()[3].oneShot);

  // The one-shots end on their own; the clip goes on.
  Step(40);
  // After 43 steps of 1/60 s about 0.72 s have passed: beyond the 0.5 s shots, short of the 1 s
  // clip.
  EXPECT_EQ(AudioRecorder::playingCount(), 1);
  source->Stop();
  EXPECT_EQ(AudioRecorder::playingCount(), 0);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsEveryVoiceAndUnPauseGoesOn) {
  source->clip = TestClip(0.2f);
  source->Play();
  source->PlayOneShot(TestClip(0.2f));
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  Step(60);  // a second: longer than both clips
  // Paused voices still count as playing in the recorder, although isPlaying() is false.
  EXPECT_EQ(AudioRecorder::playingCount(), 2);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  // 20 steps are 0.33 s, enough for both 0.2 s clips to run out once time counts again.
  Step(20);
  EXPECT_EQ(AudioRecorder::playingCount(), 0);
}

TEST_F(AudioSourceTest, LoopingClipKeepsPlaying) {
  source->clip = TestClip(0.1f);
  source->loop = true;
  source->Play();
  Step(60);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, MasterVolumeIsSkippedWhenIgnored) {
  source->volume = 0.8f;
  AudioListener::volume = 0.5f;
  // 0.8 × 0.5 = 0.4 with the listener's share; ignoring the listener leaves the source's own 0.8,
  // even at a master volume of 0.
  EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0.4f);
  source->ignoreListenerVolume = true;
  EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0.8f);
  AudioListener::volume = 0.0f;
  EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0.8f);
}

TEST_F(AudioSourceTest, PlacedSourceFadesWithDistanceAndPansToItsSide) {
  GameObject* ears = GameObject::Create("Ears");
  ears->AddComponent<AudioListener>();
  ears->transform()->SetPosition({0, 0, -10});
  source->spatialBlend = 1.0f;
  source->minDistance = 5.0f;

  // The listener stands at z = -10, so this is 3 units away, within minDistance 5, and nothing is
  // lost.
  source->transform()->SetPosition({0, 0, -7});  // inside the near distance
  EXPECT_FLOAT_EQ(source->EffectiveVolume(), 1.0f);
  source->transform()->SetPosition({10, 0, -10});  // twice the near distance, on the right
  // Beyond minDistance the volume is minDistance / distance: 5 / 10 = 0.5.
  EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0.5f);

  source->PlayOneShot(TestClip(0.1f));
  // Pan is noted when the shot starts, so the source is moved first and a second shot is played
  // for the other side.
  EXPECT_NEAR(AudioRecorder::played().back().pan, 1.0f, 1e-5f);
  source->transform()->SetPosition({-10, 0, -10});
  source->PlayOneShot(TestClip(0.1f));
  EXPECT_NEAR(AudioRecorder::played().back().pan, -1.0f, 1e-5f);
}

TEST_F(AudioSourceTest, FilterCutoffIsRecordedAndBadValuesAreSafe) {
  AudioLowPassFilter* filter = source->gameObject()->AddComponent<AudioLowPassFilter>();
  filter->cutoffFrequency = 800.0f;
  source->PlayOneShot(TestClip(0.1f));
  EXPECT_FLOAT_EQ(AudioRecorder::played().back().cutoff, 800.0f);
  filter->cutoffFrequency = -5.0f;
  // A cutoff below the range is raised to 10, while NaN falls back to 22000, the open end. The
  // field itself keeps the bad value; EffectiveCutoff() does the correcting.
  EXPECT_FLOAT_EQ(filter->EffectiveCutoff(), 10.0f);
  filter->cutoffFrequency = std::nanf("");
  EXPECT_FLOAT_EQ(filter->EffectiveCutoff(), 22000.0f);
}

TEST_F(AudioSourceTest, DisabledSourceWarnsAndStaysSilent) {
  AllowProblems();
  source->enabled = false;
  source->PlayOneShot(TestClip(0.1f));
  // An empty clip reference is tried as well; neither call may leave a voice behind.
  source->PlayOneShot(AssetRef<AudioClip>{});
  EXPECT_EQ(AudioRecorder::playingCount(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot play while disabled"));
}

}  // namespace
