// What the recorder hears: sounding voices make a mix above silence, closing a low-pass takes
// the high band away, and the busiest moment of the game does not clip.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "AudioTestClips.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace {

float Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s)
    sum += static_cast<double>(v) * v;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// The energy above roughly 4 kHz: the left channel after a first difference, which leaves low
// tones near zero and keeps the highs.
float HighBand(const std::vector<float>& s) {
  std::vector<float> d;
  for (size_t i = 2; i + 1 < s.size(); i += 2)
    d.push_back(s[i] - s[i - 2]);
  return Rms(d);
}

class AudioMixTest : public EngineFixture {
 protected:
  AudioMixTest() { AudioRecorder::Clear(); }
  ~AudioMixTest() override { AudioRecorder::StopCapture(); }

  std::vector<float> Render(int frames) {
    AudioRecorder::StartCapture();
    Step(frames);
    AudioRecorder::StopCapture();
    return AudioRecorder::capture();
  }
};

TEST_F(AudioMixTest, SoundingVoicesAreAboveSilence) {
  EXPECT_LT(Rms(Render(10)), 1e-6f);

  AudioSource* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->PlayOneShot(TestClip(1.0f, 440.0f, 0.5f));
  const std::vector<float> mix = Render(30);
  EXPECT_NEAR(mix.size(), 30.0 / 60.0 * AudioClip::kFrequency * 2, 4);
  // A sine at half scale, mixed 6 dB down: RMS 0.5 × 0.5 / sqrt 2.
  EXPECT_NEAR(Rms(mix), 0.177f, 0.01f);
}

TEST_F(AudioMixTest, ClosingTheLowPassDropsTheHighBand) {
  GameObject* obj = GameObject::Create("Speaker");
  AudioSource* source = obj->AddComponent<AudioSource>();
  AudioLowPassFilter* filter = obj->AddComponent<AudioLowPassFilter>();
  source->clip = TestClip(1.0f, 0.0f, 0.3f);
  source->loop = true;
  filter->cutoffFrequency = 16000.0f;
  source->Play();
  const float open = HighBand(Render(30));
  filter->cutoffFrequency = 500.0f;
  Step(1);
  const float closed = HighBand(Render(30));
  EXPECT_GT(open, 0.05f);
  EXPECT_LT(closed, open * 0.1f) << "open " << open << ", closed " << closed;
}

TEST_F(AudioMixTest, AResultsScreenStackStaysBelowFullScale) {
  // What the results screen plays within half a second, the outcome twice over, at full
  // volume over the loudest ambience.
  AudioSource* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  auto clip = [](const char* path) {
    return AssetRef<AudioClip>{Resources::Load<AudioClip>(path)};
  };
  source->clip = clip("Sounds/Ambient/soft_rain");
  source->Play();
  AudioRecorder::StartCapture();
  for (int twice = 0; twice < 2; ++twice) {
    source->PlayOneShot(clip("Sounds/Result/success_jingle"));
    source->PlayOneShot(clip("Sounds/Result/success_voice_0"));
    source->PlayOneShot(clip("Sounds/Whoosh/whoosh_0"));
    Step(6);
  }
  source->PlayOneShot(clip("Sounds/Whoosh/whoosh_1"));
  source->PlayOneShot(clip("Sounds/Currency/coins_add_1"));
  source->PlayOneShot(clip("Sounds/Currency/gems_add"));
  Step(60);
  AudioRecorder::StopCapture();
  float peak = 0;
  for (float v : AudioRecorder::capture())
    peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.3f);
  EXPECT_LT(peak, 1.0f);
}

}  // namespace
