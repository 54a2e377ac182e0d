// The mixer device: it opens on SDL's dummy driver and plays through it, its low-pass works on
// what reaches the card (SDL's disk driver), and a driver or card that is not there is a
// silent run reported once as such, with the recorder still taking the sounds.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AudioTestClips.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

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

// Waits, at most 5 s of wall time, until `file` holds `bytes`.
bool WaitForBytes(const std::string& file, uintmax_t bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(file, error);
    if (!error && size >= bytes) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// What the device played, through SDL's disk driver: the left channel of 0.3 s or more of the
// mix of a looping noise clip under a low-pass at `cutoff` (a difference filter's RMS, the
// energy above a few kHz).
float DeviceHighBand(const TempDir& dir, float cutoff) {
  const std::string file = (dir / "device.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  if (!AudioDevice::Open()) return -1.0f;
  GameObject* obj = GameObject::Create("Speaker");
  AudioSource* source = obj->AddComponent<AudioSource>();
  obj->AddComponent<AudioLowPassFilter>()->cutoffFrequency = cutoff;
  source->clip = TestClip(1.0f, 0.0f, 0.3f);
  source->loop = true;
  source->Play();
  constexpr uintmax_t kBytes =
      AudioClip::kFrequency * AudioClip::kChannels * sizeof(int16_t) * 3 / 10;
  if (!WaitForBytes(file, kBytes)) ADD_FAILURE() << "the disk driver wrote less than 0.3 s in 5 s";
  AudioDevice::Close();
  unsetenv("SDL_DISKAUDIOFILE");
  Object::DestroyImmediate(obj);

  const std::string bytes = dir.Read("device.raw");
  std::vector<int16_t> s(bytes.size() / sizeof(int16_t));
  std::memcpy(s.data(), bytes.data(), s.size() * sizeof(int16_t));
  double sum = 0;
  size_t n = 0;
  for (size_t i = 2; i < s.size(); i += 2, ++n) {
    const double d = (s[i] - s[i - 2]) / 32768.0;
    sum += d * d;
  }
  return n == 0 ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(n)));
}

TEST_F(AudioDeviceTest, DeviceFilterTakesTheHighBandAway) {
  TempDir dir;
  const float open = DeviceHighBand(dir, 16000.0f);
  const float closed = DeviceHighBand(dir, 500.0f);
  ASSERT_GT(open, 0.0f) << "the disk driver did not open";
  EXPECT_GT(open, 0.02f);
  EXPECT_LT(closed, open * 0.1f) << "open " << open << ", closed " << closed;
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
