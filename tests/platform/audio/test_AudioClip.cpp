// Clips decode into the mixer's format whatever the file's layout, and a bad clip is a
// warning and a failed load, never a crash.

#include <gtest/gtest.h>

#include <string>

#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "support/EngineFixture.h"

namespace {

// Builds an uncompressed WAV file in memory: a 44-byte header, then every sample at the same
// half-scale level, so a decoded sample can be checked at any position.
std::string Wav(int channels, int rate, int bits, int frames) {
  std::string b;
  // Writes the low n bytes of v, lowest first, as WAV wants: le(44100, 4) gives 44 AC 00 00 in
  // hex.
  auto le = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
      b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const uint32_t data = static_cast<uint32_t>(frames * channels * bits / 8);
  b += "RIFF";
  // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
  // data header make 36.
  le(36 + data, 4);
  b += "WAVEfmt ";
  le(16, 4);
  le(1, 2);
  le(static_cast<uint32_t>(channels), 2);
  le(static_cast<uint32_t>(rate), 4);
  le(static_cast<uint32_t>(rate * channels * bits / 8), 4);
  le(static_cast<uint32_t>(channels * bits / 8), 2);
  le(static_cast<uint32_t>(bits), 2);
  b += "data";
  le(data, 4);
  for (int i = 0; i < frames * channels; ++i)
    le(bits == 16 ? 16384u : 192u, bits / 8);
  return b;
}

TEST(AudioClipDecode, LayoutsBecomeStereoAtTheMixerRate) {
  struct Case {
    int channels, rate, bits, frames, expectFrames;
  };
  // Only the rate changes the frame count: 441 frames at 22050 Hz last as long as 882 at 44100 Hz.
  const Case cases[] = {{2, 44100, 16, 441, 441},
                        {1, 44100, 16, 441, 441},
                        {1, 22050, 16, 441, 882},
                        {2, 44100, 8, 100, 100}};
  for (const Case& c : cases) {
    std::string error;
    auto clip = AudioClip::Decode(Wav(c.channels, c.rate, c.bits, c.frames), error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->samplesPerChannel(), c.expectFrames) << c.channels << " ch, " << c.rate;
    // Both sides carry the sound, half scale.
    EXPECT_NEAR(clip->samples()[10], 16384, 200);
    // Samples alternate left and right, so 10 and 11 are the two sides of frame 5; a mono file
    // must fill both.
    EXPECT_NEAR(clip->samples()[11], 16384, 200);
  }
}

TEST(AudioClipDecode, RejectsWhatIsNotSound) {
  // The length 12 is given because the string would otherwise end at the first zero byte.
  for (const std::string& bytes : {std::string(), std::string("RIFF\x04\0\0\0WAVE", 12),
                                   std::string("OggS broken"), std::string(200, 'x')}) {
    std::string error;
    EXPECT_EQ(AudioClip::Decode(bytes, error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

class AudioClipLoad : public EngineFixture {};

TEST_F(AudioClipLoad, BuiltRecipeLoadsAndMissingOneWarns) {
  auto clip = Resources::Load<AudioClip>("Sounds/Coins/coin_hit_0");
  ASSERT_NE(clip, nullptr);
  EXPECT_GT(clip->length(), 0.1f);
  EXPECT_LT(clip->length(), 1.0f);

  // The directory is shared by the whole process, so it is kept here and put back after the
  // failing load.
  const std::string built = AudioClip::builtDirectory();
  AudioClip::SetBuiltDirectory("/nonexistent");
  AllowProblems();
  // Without this, the load below could be answered with the clip already loaded and never look for
  // the file.
  Resources::UnloadAll();
  EXPECT_EQ(Resources::Load<AudioClip>("Sounds/Coins/coin_hit_0"), nullptr);
  AudioClip::SetBuiltDirectory(built);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "cannot read the sound /nonexistent/Sounds/Coins/coin_hit_0.wav"));
}

}  // namespace
