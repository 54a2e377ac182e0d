// The mixer device: it opens on SDL's dummy driver and plays through it, and a driver or card
// that is not there is a silent run reported once as such, with the recorder still taking the
// sounds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "AudioTestClips.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace {

class AudioDeviceTest : public EngineFixture {
 protected:
  ~AudioDeviceTest() override {
    AudioDevice::Close();
    unsetenv("SDL_AUDIODRIVER");
  }
};

TEST_F(AudioDeviceTest, DummyDriverOpensAndPlaysThroughTheMixer) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(AudioDevice::Open());
  EXPECT_TRUE(AudioDevice::isOpen());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Audio: dummy at 44100 Hz"));

  AudioRecorder::Clear();
  AudioSource* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->clip = TestClip(0.5f);
  source->loop = true;
  source->Play();
  source->PlayOneShot(TestClip(0.1f));
  Step(2);
  EXPECT_TRUE(source->isPlaying());
  // The mixer took them: nothing reached the recorder.
  EXPECT_TRUE(AudioRecorder::played().empty());
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());

  // Closed, the sounds go back to the recorder.
  AudioDevice::Close();
  EXPECT_FALSE(AudioDevice::isOpen());
  source->Play();
  EXPECT_EQ(AudioRecorder::played().size(), 1u);
}

TEST_F(AudioDeviceTest, MissingDriverIsASilentRunNotASuccess) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  EXPECT_FALSE(AudioDevice::Open());
  EXPECT_FALSE(AudioDevice::isOpen());
  EXPECT_EQ(log.Count(LogLevel::Info, "Audio: no sound device"), 1);
  EXPECT_FALSE(log.Contains(LogLevel::Info, " at 44100 Hz"));

  AudioRecorder::Clear();
  AudioSource* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->PlayOneShot(TestClip(0.1f));
  EXPECT_EQ(AudioRecorder::played().size(), 1u);
}

TEST_F(AudioDeviceTest, AlsaWithoutACardKeepsTheTerminalQuiet) {
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  testing::internal::CaptureStderr();
  const bool opened = AudioDevice::Open();
  const std::string terminal = testing::internal::GetCapturedStderr();
  if (opened) GTEST_SKIP() << "this machine has a sound card";
  EXPECT_EQ(terminal.find("ALSA lib"), std::string::npos) << terminal;
  // ALSA's own account is kept in the log, below the one line that says why it is silent.
  EXPECT_GT(log.Count(LogLevel::Debug, "Audio: ALSA "), 0u);
  EXPECT_EQ(log.Count(LogLevel::Info, "Audio: no sound device"), 1u);
}

}  // namespace
