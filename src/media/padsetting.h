// The game-pad mapping read from padsetting.txt: three records (pads 1 to 3 in the file), each
// with a pad type and 18 entries that say which pad control stands for which axis or button.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

struct PADSETTING {
  enum Type : int32_t { kDegital = 0, kAnalog = 1, kHandle = 2 };

  // Entry indices, in file keyword order.
  enum EntryIndex : int {
    kAxisXPos, kAxisYPos, kAxisZPos, kAxisXRoll, kAxisYRoll, kAxisZRoll,
    kButton1, kButton2, kButton3, kButton4,
    kButtonL1, kButtonL2, kButtonL3, kButtonR1, kButtonR2, kButtonR3,
    kButtonSelect, kButtonStart,
    kEntryCount
  };
  static constexpr int kFirstButtonEntry = kButton1;
  static constexpr int kRecordCount = 3;

  struct Entry {
    int32_t source = 0;   // index into kPadSourceNames
    int32_t min = 0;      // axis entries only
    int32_t max = 0;
    int32_t divisor = 0;  // never 0 once read from the file
    bool operator==(const Entry&) const = default;
  };
  struct Record {
    int32_t type = kDegital;
    Entry entries[kEntryCount];
    bool operator==(const Record&) const = default;
  };

  Record records[kRecordCount];
  bool operator==(const PADSETTING&) const = default;
};

// Sources a mapping entry may name: axes, pad buttons 1 to 15, sliders.
inline constexpr int kPadSourceCount = 23;
inline constexpr std::string_view kPadSourceNames[kPadSourceCount] = {
    "IX", "IY", "IZ", "IRX", "IRY", "IRZ",
    "BUTTON_1", "BUTTON_2", "BUTTON_3", "BUTTON_4", "BUTTON_5", "BUTTON_6", "BUTTON_7", "BUTTON_8",
    "BUTTON_9", "BUTTON_10", "BUTTON_11", "BUTTON_12", "BUTTON_13", "BUTTON_14", "BUTTON_15",
    "SLIDER1", "SLIDER2"};
inline constexpr int kPadFirstButtonSource = 6;
inline constexpr int kPadLastButtonSource = 20;

// Pad button number (0..14) named by a source, or -1 when the source is not a button.
constexpr int PadButtonFromSource(int32_t source) {
  return source >= kPadFirstButtonSource && source <= kPadLastButtonSource ? source - kPadFirstButtonSource : -1;
}

// The mapping of a pad SDL knows as a game controller, whose buttons come in the standard
// layout: decide on A (the south button), cancel on B, then X, Y, the shoulders, Back and Start.
extern const PADSETTING::Record kStandardPadRecord;

// The record the logical buttons use for a pad: the one selected by the pad type (0..2, else
// none), or the standard one for a game controller.
inline const PADSETTING::Record* PadRecordFor(const PADSETTING& setting, int padType, bool standardPad) {
  if (standardPad) return &kStandardPadRecord;
  return padType >= 0 && padType < PADSETTING::kRecordCount ? &setting.records[padType] : nullptr;
}

// Reads padsetting.txt text into `setting` (normally zeroed beforehand). Lines are read as by a
// 256-byte line buffer; every problem is reported through `onError` as a CP932 message and
// reading goes on. Feed the text in any pieces, then call Finish.
class PadSettingReader {
 public:
  using ErrorFn = std::function<void(std::string_view messageCp932)>;
  // Longest line handled in one piece, in bytes.
  static constexpr std::size_t kMaxLine = 255;

  PadSettingReader(PADSETTING& setting, ErrorFn onError);
  void Feed(std::string_view bytes);
  void Finish();

 private:
  void TakeLine();
  void HandleLine(std::string_view line);
  void HandleAxis(std::string_view line, PADSETTING::Entry& entry, std::string_view sectionName);

  PADSETTING& setting_;
  ErrorFn onError_;
  int section_ = 0;  // keyword index; :PAD_NO until the first keyword
  int record_ = 0;
  char line_[kMaxLine];
  std::size_t lineLength_ = 0;
};

// Whole text at once.
void ParsePadSetting(std::string_view bytes, PADSETTING& setting, const PadSettingReader::ErrorFn& onError);

// Problems of padsetting.txt shown as error boxes; the rest are only counted in one more box.
inline constexpr int kPadSettingErrorBoxes = 3;

// Reads "padsetting.txt" from the game folder. Every problem goes to the log; the first
// kPadSettingErrorBoxes are shown with ShowError, then one box says how many more there were.
// False only when the file cannot be opened.
bool ReadPadSetting(PADSETTING& setting);

extern PADSETTING g_padSetting;
