#include <gtest/gtest.h>

#include <cstring>

#include "media/soundplayers.h"
#include "core/systemdata.h"

namespace {

// Start-up hands the device to every sound object with the volumes of the settings; the six
// single capture-game channels and the capture-game music keep their own.
TEST(SoundPlayersTest, StartUpVolumesFollowTheSettings) {
  struct Case {
    uint8_t bgmOn, seOn, voiceOn;
    int32_t bgm, se, voice;
    float music, effects, voices;  // the players' `volume`: table value + 1
  } cases[] = {
      {1, 1, 1, 8, 8, 8, 73, 99, 99},
      {1, 1, 1, 1, 3, 5, 31, 51, 71},
      {0, 1, 0, 8, 0, 8, 1, 1, 1},   // switched off or level 0: volume 0
      {1, 0, 1, 4, 8, 2, 49, 1, 41},
      {1, 1, 1, 99, -4, 8, 73, 1, 99},  // a damaged system.dat stays inside the tables
  };
  auto mixer = audio::CreateMixer();
  for (const auto& c : cases) {
    SYSTEMDATA s;
    std::memset(&s, 0, sizeof s);
    s.bgmOn = c.bgmOn, s.seOn = c.seOn, s.voiceOn = c.voiceOn;
    s.bgmVolume = c.bgm, s.seVolume = c.se, s.voiceVolume = c.voice;
    HandOverSoundDevice(mixer.get(), s);
    EXPECT_EQ(g_bgm.Volume(), c.music);
    for (const auto* bank : {g_seSystem, g_seScript}) {
      for (int i = 0; i < 16; ++i) EXPECT_EQ(bank[i].Volume(), c.effects);
    }
    for (const auto* bank : {g_seCapture, g_seCaptureVoice}) {
      for (int i = 0; i < 20; ++i) EXPECT_EQ(bank[i].Volume(), c.effects);
    }
    for (const auto& v : g_voice) EXPECT_EQ(v.Volume(), c.voices);
    // The capture game's single effects and its music too, so "off" silences them as well.
    for (const auto& ch : g_seCaptureSingle) EXPECT_EQ(ch.Volume(), c.effects);
    EXPECT_EQ(g_captureBgm.Volume(), c.music);
  }
  // Leave the globals on the process's mixer, which outlives this test's.
  HandOverSoundDevice(&audio::TheMixer(), SYSTEMDATA{});
}

}  // namespace
