// The effects manager: rate limits per group, the splash pool in rotation, clip positions.

#include <gtest/gtest.h>

#include <string>

#include "platform/audio/AudioRecorder.h"
#include "platform/device/Haptics.h"
#include "sound/AudioManager.h"
#include "support/EngineFixture.h"

namespace {

// The order inside each list is part of the test data, because clips are found by position:
// PlayInterface(3) must give ui_select, the fourth entry, and an index of 8 lies past the end.
const char* kScene = R"({ "objects": [
  { "name": "AudioManager",
    "components": [
      { "type": "AudioSource" },
      { "type": "AudioManager", "sound": { "ref": "AudioManager" },
        "obj_audio_source": "Sounds/PlacedSource",
        "Coins": ["Sounds/Coins/coin_hit_0", "Sounds/Coins/coin_hit_1"],
        "Gems": ["Sounds/Gems/gem_hit_0"],
        "Stuff": ["Sounds/Stuff/thing_thud_0"],
        "WaterClip": ["Sounds/Water/splash_0"],
        "CurrencyClip": ["Sounds/Currency/coins_add_0", "Sounds/Currency/coins_add_1",
                         "Sounds/Currency/coins_deduct", "Sounds/Currency/gems_add",
                         "Sounds/Currency/gems_deduct", "Sounds/Currency/no_currency"],
        "MapClip": ["Sounds/Map/map_open_0", "Sounds/Map/map_open_1",
                    "Sounds/Map/map_close_0", "Sounds/Map/map_close_1"],
        "ResultClip": ["Sounds/Result/failed_voice_0", "Sounds/Result/failed_voice_1",
                       "Sounds/Result/failed_jingle", "Sounds/Result/success_voice_0",
                       "Sounds/Result/success_voice_1", "Sounds/Result/success_jingle"],
        "InterfaceClip": ["Sounds/Interface/ui_unlock", "Sounds/Interface/ui_tick",
                          "Sounds/Interface/ui_close", "Sounds/Interface/ui_select"] } ] } ] })";

class AudioManagerTest : public EngineFixture {
 protected:
  AudioManagerTest() {
    LoadScene(kScene);
    // The scene is loaded first, so that sounds or pulses recorded while it wakes are dropped here
    // and every count in a test starts from zero.
    AudioRecorder::Clear();
    Haptics::ResetCounts();
    Haptics::SetEnabled(true);
  }
  AudioManager& audio() { return *AudioManager::Instance; }
};

TEST_F(AudioManagerTest, ImpactsAreThinnedByTheirOwnTimers) {
  // Nothing can sound before the limits have passed after start.
  audio().PlayCoins();
  audio().PlayStuff();
  EXPECT_EQ(AudioRecorder::played().size(), 0u);

  Step(12);  // 0.2 s of quiet: the coin and gem limits (0.1 s) have passed
  // The calls come 0, 5, ... 45 ms after the first, all inside the 0.1 s limit, so only the first
  // sounds.
  for (int i = 0; i < 10; ++i) {
    audio().PlayCoins();
    Step(1, 0.005f);
  }
  EXPECT_EQ(AudioRecorder::CountPlayed("Sounds/Coins/"), 1);
  // The gem timer is separate: a gem right after the coins still sounds.
  audio().PlayGems();
  EXPECT_EQ(AudioRecorder::CountPlayed("Sounds/Gems/"), 1);

  // The last refused coin was only 0.065 s ago. The next one sounds because a refused call does
  // not restart the timer.
  Step(1, 0.06f);  // 0.11 s since the coin that played
  audio().PlayCoins();
  EXPECT_EQ(AudioRecorder::CountPlayed("Sounds/Coins/"), 2);

  // Things wait 0.25 s.
  audio().PlayStuff();
  // 0.2 + 0.05 + 0.06 = 0.31 s have passed since the start, so the first thing is past its limit.
  EXPECT_EQ(AudioRecorder::CountPlayed("Sounds/Stuff/"), 1);
  // 0.2 s is still too early. The 0.06 s step below brings the total to 0.26 s, again counted from
  // the sound that played and not from the refused call.
  Step(1, 0.2f);
  audio().PlayStuff();
  EXPECT_EQ(AudioRecorder::CountPlayed("Sounds/Stuff/"), 1);
  Step(1, 0.06f);
  audio().PlayStuff();
  EXPECT_EQ(AudioRecorder::CountPlayed("Sounds/Stuff/"), 2);
}

TEST_F(AudioManagerTest, SplashesRotateThroughThePool) {
  // The pool is filled by the time the scene has loaded. The assertion stops the test before it
  // uses an empty slot.
  ASSERT_NE(audio().sounds[0].get(), nullptr);
  // One full turn, with splash i placed at x = i so that each source shows which call it served.
  // No frame runs in between, so splashes have no time limit of their own.
  for (int i = 0; i < AudioManager::max_audio; ++i)
    audio().PlayWaterSplash({static_cast<float>(i), 0, 0});
  EXPECT_EQ(audio().soundID, 0);
  EXPECT_FLOAT_EQ(audio().sndTransforms[19]->position().x, 19.0f);

  // The 21st reuses the first source, which moves to the new place.
  audio().PlayWaterSplash({0, 0, 50});
  // soundID is the slot the next splash will take: 0 after a full turn, 1 after one more.
  EXPECT_EQ(audio().soundID, 1);
  EXPECT_FLOAT_EQ(audio().sndTransforms[0]->position().z, 50.0f);
  EXPECT_EQ(AudioRecorder::CountPlayed("Sounds/Water/"), 21);
  EXPECT_TRUE(AudioRecorder::played().back().oneShot);
}

TEST_F(AudioManagerTest, FixedPositionsAndPulses) {
  struct Case {
    void (AudioManager::*play)();
    const char* clip;
  };
  // The clip is matched as the start of a path, so a name ending in '_' covers both entries of its
  // pair, and a full name covers one clip.
  const Case cases[] = {{&AudioManager::PlayCoinsDeduct, "Sounds/Currency/coins_deduct"},
                        {&AudioManager::PlayGemsAdd, "Sounds/Currency/gems_add"},
                        {&AudioManager::PlayGemsDeduct, "Sounds/Currency/gems_deduct"},
                        {&AudioManager::PlayNoCurrency, "Sounds/Currency/no_currency"},
                        {&AudioManager::PlayCoinsAdd, "Sounds/Currency/coins_add_"},
                        {&AudioManager::PlayMapOpen, "Sounds/Map/map_open_"},
                        {&AudioManager::PlayMapClose, "Sounds/Map/map_close_"},
                        {&AudioManager::PlayFailedVoice, "Sounds/Result/failed_voice_"},
                        {&AudioManager::PlayFailed, "Sounds/Result/failed_jingle"},
                        {&AudioManager::PlaySuccessVoice, "Sounds/Result/success_voice_"},
                        {&AudioManager::PlaySuccess, "Sounds/Result/success_jingle"}};
  for (const Case& c : cases) {
    // Every draw stays in its place; a pair (a name ending in '_') reaches both entries.
    AudioRecorder::Clear();
    // All 16 calls fall in the same frame and must all sound, so none of these methods is rate
    // limited. If the draw is even and independent, a pair misses one of its entries in 2 of 65536
    // runs.
    for (int i = 0; i < 16; ++i)
      (audio().*c.play)();
    const std::string clip = c.clip;
    EXPECT_EQ(AudioRecorder::CountPlayed(clip), 16) << clip;
    if (clip.ends_with('_')) {
      EXPECT_GT(AudioRecorder::CountPlayed(clip + "0"), 0) << clip;
      EXPECT_GT(AudioRecorder::CountPlayed(clip + "1"), 0) << clip;
    }
  }
  // The recorder is cleared for each case but the pulse counts are not, so this is the total for
  // all 11 x 16 = 176 calls: as many failure pulses as one case has calls.
  EXPECT_EQ(Haptics::playedCount(HapticType::Failure), 16);

  audio().PlayInterface(3);
  EXPECT_EQ(AudioRecorder::CountPlayed("Sounds/Interface/ui_select"), 1);
  // The count also covers the table above, so none of those methods gives a light pulse.
  EXPECT_EQ(Haptics::playedCount(HapticType::Light), 1);
}

TEST_F(AudioManagerTest, MissingClipWarnsWithItsPlace) {
  // Without this the fixture's destructor would fail the test for the two warnings it provokes.
  AllowProblems();
  audio().PlayInterface(8);
  // An emptied list lacks even position 0, so the warning must name WhooshClip[0].
  audio().WhooshClip.clear();
  audio().PlayWhoosh();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no clip InterfaceClip[8]"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no clip WhooshClip[0]"));
}

}  // namespace
