#include "media/padsetting.h"

#include <climits>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/input.h"
#include "core/clog.h"
#include "core/showerror.h"

namespace {

// Keyword order: :PAD_NO, :TYPE, then one per entry in entry order.
constexpr int kSectionPadNo = 0;
constexpr int kSectionType = 1;
constexpr int kFirstEntrySection = 2;
constexpr std::string_view kKeywords[] = {
    ":PAD_NO", ":TYPE",
    ":AXIS_XPOS", ":AXIS_YPOS", ":AXIS_ZPOS", ":AXIS_XROLL", ":AXIS_YROLL", ":AXIS_ZROLL",
    ":BUTTON_1", ":BUTTON_2", ":BUTTON_3", ":BUTTON_4",
    ":BUTTON_L1", ":BUTTON_L2", ":BUTTON_L3", ":BUTTON_R1", ":BUTTON_R2", ":BUTTON_R3",
    ":BUTTON_SELECT", ":BUTTON_START"};
static_assert(std::size(kKeywords) == kFirstEntrySection + PADSETTING::kEntryCount);

constexpr std::string_view kTypeNames[] = {"DEGITAL", "ANALOG", "HANDLE"};

int FindKeyword(std::string_view line) {
  for (int i = 0; i < static_cast<int>(std::size(kKeywords)); ++i) {
    if (line == kKeywords[i]) return i;
  }
  return -1;
}

int FindSource(std::string_view name) {
  for (int i = 0; i < kPadSourceCount; ++i) {
    if (name == kPadSourceNames[i]) return i;
  }
  return -1;
}

// Decimal value as the C library's atoi reads it (leading blanks, a sign, digits; anything else
// ends the number, no digits gives 0), clamped instead of overflowing.
int32_t ParseDecimal(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\v' || s[i] == '\f')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + (s[i] - '0');
    if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

std::string SectionMessage(std::string_view sectionName, std::string_view utf8Text) {
  return ":" + std::string(sectionName) + enc::Msg(utf8Text);
}

}  // namespace

// A plain record, constant-initialised: no place in the construction order of the globals.
PADSETTING g_padSetting;

namespace {

constexpr int32_t StandardButtonSource(in::StandardPadButton b) { return kPadFirstButtonSource + b; }

constexpr PADSETTING::Record MakeStandardPadRecord() {
  PADSETTING::Record r{};
  r.type = PADSETTING::kAnalog;
  for (int axis = PADSETTING::kAxisXPos; axis <= PADSETTING::kAxisZRoll; ++axis) {
    r.entries[axis] = {axis, 0, 65535, 1};  // IX .. IRZ
  }
  // The triggers are axes (Z and rotation Z), so L2 and R2 name those and are never pressed.
  r.entries[PADSETTING::kButton1].source = StandardButtonSource(in::kPadA);
  r.entries[PADSETTING::kButton2].source = StandardButtonSource(in::kPadB);
  r.entries[PADSETTING::kButton3].source = StandardButtonSource(in::kPadX);
  r.entries[PADSETTING::kButton4].source = StandardButtonSource(in::kPadY);
  r.entries[PADSETTING::kButtonL1].source = StandardButtonSource(in::kPadLeftShoulder);
  r.entries[PADSETTING::kButtonL2].source = 2;
  r.entries[PADSETTING::kButtonL3].source = StandardButtonSource(in::kPadLeftStick);
  r.entries[PADSETTING::kButtonR1].source = StandardButtonSource(in::kPadRightShoulder);
  r.entries[PADSETTING::kButtonR2].source = 5;
  r.entries[PADSETTING::kButtonR3].source = StandardButtonSource(in::kPadRightStick);
  r.entries[PADSETTING::kButtonSelect].source = StandardButtonSource(in::kPadBack);
  r.entries[PADSETTING::kButtonStart].source = StandardButtonSource(in::kPadStart);
  return r;
}

}  // namespace

const PADSETTING::Record kStandardPadRecord = MakeStandardPadRecord();

PadSettingReader::PadSettingReader(PADSETTING& setting, ErrorFn onError)
    : setting_(setting), onError_(std::move(onError)) {}

void PadSettingReader::Feed(std::string_view bytes) {
  // A line longer than the buffer is handled as the C library's line reader hands it over: in
  // pieces of kMaxLine bytes, each piece a line of its own. The line end stays with the last
  // piece, so a line of exactly kMaxLine bytes is followed by an empty piece, which is skipped.
  for (char c : bytes) {
    line_[lineLength_++] = c;
    if (c == '\n' || lineLength_ == kMaxLine) TakeLine();
  }
}

void PadSettingReader::Finish() {
  if (lineLength_ > 0) TakeLine();
}

void PadSettingReader::TakeLine() {
  // The line is a C string: a NUL byte ends its text. CR and LF are dropped wherever they are.
  char text[kMaxLine];
  std::size_t n = 0;
  for (std::size_t i = 0; i < lineLength_ && line_[i] != '\0'; ++i) {
    if (line_[i] != '\r' && line_[i] != '\n') text[n++] = line_[i];
  }
  lineLength_ = 0;
  if (n > 0) HandleLine(std::string_view(text, n));
}

void PadSettingReader::HandleLine(std::string_view line) {
  if (int keyword = FindKeyword(line); keyword >= 0) {
    section_ = keyword;
    return;
  }
  PADSETTING::Record& record = setting_.records[record_];
  if (section_ == kSectionPadNo) {
    int32_t number = ParseDecimal(line);
    if (number >= 1 && number <= PADSETTING::kRecordCount) {
      record_ = number - 1;
    } else {
      onError_(enc::Msg(":PAD_NOに指定できるのは1-3の数値です。"));
    }
    return;
  }
  if (section_ == kSectionType) {
    for (int t = 0; t < static_cast<int>(std::size(kTypeNames)); ++t) {
      if (line == kTypeNames[t]) {
        record.type = t;
        return;
      }
    }
    onError_(enc::Msg(":TYPEに指定できるのはDEGITAL/ANALOG/HANDLEのいずれかです。"));
    return;
  }
  int entry = section_ - kFirstEntrySection;
  std::string_view sectionName = kKeywords[section_].substr(1);
  if (entry < PADSETTING::kFirstButtonEntry) {
    HandleAxis(line, record.entries[entry], sectionName);
    return;
  }
  if (int source = FindSource(line); source >= 0) {
    record.entries[entry].source = source;
  } else {
    onError_(SectionMessage(sectionName, "のパラメーターが異常です。"));
  }
}

void PadSettingReader::HandleAxis(std::string_view line, PADSETTING::Entry& entry, std::string_view sectionName) {
  constexpr std::size_t kFields = 4;
  std::string_view fields[kFields];
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = line.find(',', start);
    std::string_view field = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (count < kFields) fields[count] = field;
    ++count;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (count != kFields) {
    onError_(SectionMessage(sectionName, "のパラメーター数が異常です。"));
    return;
  }
  if (int source = FindSource(fields[0]); source >= 0) {
    entry.source = source;
  } else {
    onError_(SectionMessage(sectionName, "のパラメーターが異常です。"));
  }
  entry.min = ParseDecimal(fields[1]);
  entry.max = ParseDecimal(fields[2]);
  if (entry.max < entry.min) onError_(SectionMessage(sectionName, " minがmaxより大きく指定されています。"));
  entry.divisor = ParseDecimal(fields[3]);
  if (entry.divisor == 0) entry.divisor = 1;
}

void ParsePadSetting(std::string_view bytes, PADSETTING& setting, const PadSettingReader::ErrorFn& onError) {
  PadSettingReader reader(setting, onError);
  reader.Feed(bytes);
  reader.Finish();
}

bool ReadPadSetting(PADSETTING& setting) {
  auto path = fs::Resolve("padsetting.txt");
  if (!path) return false;
  fs::File file;
  if (!file.Open(*path)) return false;
  // Each box waits for the player: a damaged file shows its first few problems, logs them all
  // and says in one more box how many were left out.
  int problems = 0;
  PadSettingReader reader(setting, [&problems](std::string_view message) {
    g_log.Log(2, "padsetting.txt", 0, message);
    if (++problems <= kPadSettingErrorBoxes) ShowError("%.*s", static_cast<int>(message.size()), message.data());
  });
  char chunk[4096];
  int64_t offset = 0;
  while (true) {
    int64_t n = file.ReadAt(offset, chunk, sizeof chunk);
    // A file that cannot be read at all counts as missing; a later error ends the text there.
    if (n < 0 && offset == 0) return false;
    if (n <= 0) break;
    reader.Feed(std::string_view(chunk, static_cast<std::size_t>(n)));
    offset += n;
  }
  reader.Finish();
  if (problems > kPadSettingErrorBoxes) {
    std::string more = enc::Msg("padsetting.txtには、ほかに" + std::to_string(problems - kPadSettingErrorBoxes) +
                                "件のエラーがあります。");
    g_log.Log(2, "padsetting.txt", 0, more);
    ShowError("%s", more.c_str());
  }
  return true;
}
