// The settings record, stored byte for byte (little-endian, no header) in system.dat.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "system.dat is little-endian");

struct SYSTEMDATA {
  uint8_t windowed;             // 0: 1 windowed, 0 full screen
  uint8_t reserved1[3];
  int32_t textSpeed;            // 4: 0..7
  uint8_t reserved8[4];
  int32_t autoSpeed;            // 12: 0..7
  int32_t textStyle;            // 16: 0 none, 1 drop shadow, 2 outline
  uint8_t skipUnread;           // 20
  uint8_t reserved21[3];
  int32_t effectSpeed;          // 24: 0 normal, 1 fast, 2 none
  uint8_t autoAtChoice;         // 28
  uint8_t skipAtChoice;         // 29
  uint8_t bgmOn;                // 30
  uint8_t reserved31;
  int32_t bgmVolume;            // 32: level 0..8
  uint8_t seOn;                 // 36
  uint8_t reserved37[3];
  int32_t seVolume;             // 40: level 0..8
  uint8_t voiceOn;              // 44
  uint8_t reserved45[3];
  int32_t voiceVolume;          // 48: level 0..8
  uint8_t charVoiceOn[9];       // 52: one flag per voiced character
  uint8_t reserved61[3];
  int32_t charVoiceVolume[9];   // 64: one level per voiced character
  uint8_t reserved100[4];
  int32_t movieVolume;          // 104: level 0..8
  uint8_t reserved108;
  uint8_t movieHighQuality;     // 109
  uint8_t confirmOverwrite;     // 110
  uint8_t reserved111[6];
  uint8_t configFlag;           // 117: written by a reset only
  uint8_t reserved118[2];
  int32_t configValue;          // 120: written by a reset only
  int32_t padType;              // 124: pad mapping record 0..2
  int32_t sys[33];              // 128: the scripts' $SYS[0]..$SYS[32]
  uint8_t reserved260[40];
};
static_assert(sizeof(SYSTEMDATA) == 300);
static_assert(offsetof(SYSTEMDATA, effectSpeed) == 24 && offsetof(SYSTEMDATA, charVoiceVolume) == 64 &&
              offsetof(SYSTEMDATA, movieHighQuality) == 109 && offsetof(SYSTEMDATA, configFlag) == 117 &&
              offsetof(SYSTEMDATA, padType) == 124 && offsetof(SYSTEMDATA, sys) == 128);

extern SYSTEMDATA g_systemData;

// Volume tables: level 0..8 → the value handed to the sound objects.
inline constexpr int kMusicVolumeTable[9] = {0, 30, 36, 42, 48, 54, 60, 66, 72};
inline constexpr int kEffectVolumeTable[9] = {0, 30, 40, 50, 60, 70, 80, 90, 98};

// Reads system.dat from GetWorkDir(); a short file fills the record as far as it goes.
// Sets the windowed flag of the application object from it. False when the file cannot be read.
bool ReadSystemData();
// Writes the record (with the current window mode) so that a failed write keeps the old file.
bool WriteSystemData();
// The defaults; offsets without a default keep their values, $SYS[0..7] are zeroed.
void ResetSystemData();
