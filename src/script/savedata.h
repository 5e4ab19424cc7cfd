// The save record: at once the live story state (variables, the names the commands keep) and
// the snapshot each message takes, written byte for byte into a save file.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

static_assert(std::endian::native == std::endian::little, "save files are little-endian");

struct SAVEDATA {
  static constexpr int32_t kVersion = 1000;
  static constexpr int kNameSize = 64;

  int32_t version;                 // 0: always kVersion
  char scriptName[64];             // 4
  int32_t scriptPos;               // 68: token index of the message that took the snapshot
  char chrFiles[3][2][64];         // 72
  int32_t chrFront[3];             // 456
  int32_t chrAlpha[6];             // 468
  int32_t chrPosIndex[3];          // 492
  uint8_t chrVisible[3];           // 504
  uint8_t animeRunning;            // 507
  uint8_t chrRaster;               // 508
  char bgFiles[2][64];             // 509
  uint8_t reserved637[67];
  int32_t bgFront;                 // 704
  uint8_t reserved708;
  uint8_t bgRaster;                // 709
  uint8_t reserved710[2];
  uint8_t clickState[1792];        // 712
  int32_t clickTargets[7];         // 2504
  int32_t clickValueA;             // 2532
  int32_t clickValueB;             // 2536
  uint8_t clickActive;             // 2540
  char clickImage[64];             // 2541
  char seFiles[8][64];             // 2605
  uint8_t seActive[8];             // 3117
  uint8_t seLoop[8];               // 3125
  uint8_t reserved3133[35];
  char bgmFile[64];                // 3168
  uint8_t bgmPlaying;              // 3232
  uint8_t bgmLoop;                 // 3233
  uint8_t reserved3234[6];
  uint8_t nameTable[128 * 22];     // 3240
  uint8_t textBoxShown;            // 6056
  uint8_t reserved6057;
  char movieFile[78];              // 6058
  uint8_t rollback;                // 6136
  char comment[63];                // 6137
  int32_t fav[9];                  // 6200: $FAV[0..5] addressable
  int32_t vars[100];               // 6236: $[0..99]
  int32_t captureScore;            // 6636
  int32_t captureRound;            // 6640
  int32_t captureBossHp;           // 6644
  int32_t captureLives;            // 6648
  // $[100]: the scripts may use it, and the record's last four bytes were spare (zero in older
  // saves), so it is kept here and saved like the others.
  int32_t var100;                  // 6652

  // Zero everything, version 1000.
  void Clear();
  // Stores `text` into a fixed name field, cut so that the terminating zero always fits.
  static void SetName(char* field, std::size_t size, std::string_view text);
  // A fixed name field read up to its first zero or its end, whichever comes first.
  static std::string_view Name(const char* field, std::size_t size);
};
static_assert(sizeof(SAVEDATA) == 6656);
static_assert(offsetof(SAVEDATA, chrFront) == 456 && offsetof(SAVEDATA, bgFiles) == 509 &&
              offsetof(SAVEDATA, bgFront) == 704 && offsetof(SAVEDATA, clickState) == 712 &&
              offsetof(SAVEDATA, clickActive) == 2540 && offsetof(SAVEDATA, seFiles) == 2605 &&
              offsetof(SAVEDATA, bgmFile) == 3168 && offsetof(SAVEDATA, nameTable) == 3240 &&
              offsetof(SAVEDATA, movieFile) == 6058 && offsetof(SAVEDATA, rollback) == 6136 &&
              offsetof(SAVEDATA, fav) == 6200 && offsetof(SAVEDATA, vars) == 6236 &&
              offsetof(SAVEDATA, captureScore) == 6636 && offsetof(SAVEDATA, var100) == 6652);
