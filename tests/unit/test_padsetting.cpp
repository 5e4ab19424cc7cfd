/*
 * Checks the pad-mapping parser on text, in streamed pieces, on random bytes and when it reads the
 * real file. Parse runs ParsePadSetting over a string and keeps every reported message in CP932.
 * The table-driven test compares every record and entry of the result with a setting that each
 * case's expect function fills from a fresh PADSETTING. Pad numbers count from 1, so ":PAD_NO 2"
 * fills records[1]. The file tests change into a temporary folder before calling ReadPadSetting
 * and change back afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "log_watch.h"
#include "media/padsetting.h"
#include "core/clog.h"
#include "platform/file.h"
#include "platform/window.h"
#include "test_support.h"

using testing_support::Sjis;

namespace {

constexpr int kX = PADSETTING::kAxisXPos, kY = PADSETTING::kAxisYPos, kZ = PADSETTING::kAxisZPos;
constexpr int kB1 = PADSETTING::kButton1;

struct Result {
  PADSETTING setting;
  std::vector<std::string> messages;  // CP932
};

Result Parse(std::string_view text) {
  Result r;
  ParsePadSetting(text, r.setting, [&](std::string_view m) { r.messages.emplace_back(m); });
  return r;
}

const char* const kPadNoMessage = ":PAD_NOに指定できるのは1-3の数値です。";
const char* const kTypeMessage = ":TYPEに指定できるのはDEGITAL/ANALOG/HANDLEのいずれかです。";

struct Case {
  const char* what;
  std::string text;
  std::function<void(PADSETTING&)> expect;  // applied to a zeroed setting
  std::vector<const char*> messages;        // UTF-8
};

// The expectations give the source numbers: IX is 0, IZ is 2, IRX is 3, IRY is 4, SLIDER1 is 21
// and SLIDER2 is 22. BUTTON_3 is 8, BUTTON_15 is 20, BUTTON_2 is 7 and BUTTON_9 is 14.
const Case kCases[] = {
    {"a full pad",
     ":PAD_NO\n2\n:TYPE\nHANDLE\n:AXIS_XPOS\nIX,0,65535,256\n:BUTTON_1\nBUTTON_3\n:BUTTON_START\nBUTTON_15\n",
     [](PADSETTING& s) {
       auto& r = s.records[1];
       r.type = PADSETTING::kHandle;
       r.entries[kX] = {0, 0, 65535, 256};
       r.entries[kB1].source = 8;
       r.entries[PADSETTING::kButtonStart].source = 20;
     },
     {}},
    {"values before any keyword are pad numbers",
     "3\n:TYPE\nANALOG\n",
     [](PADSETTING& s) { s.records[2].type = PADSETTING::kAnalog; },
     {}},
    {"bad pad numbers keep filling the previous record",
     ":PAD_NO\n2\n:PAD_NO\n0\n:TYPE\nANALOG\n:PAD_NO\n4\n-1\nabc\n:AXIS_ZPOS\nIZ,1,2,3\n",
     [](PADSETTING& s) {
       // The values 2, 0, 4, -1 and "abc" yield four reports, one for each value after the valid
       // 2. Record 1 stays current, so the later TYPE and AXIS_ZPOS still land there.
       s.records[1].type = PADSETTING::kAnalog;
       s.records[1].entries[kZ] = {2, 1, 2, 3};
     },
     {kPadNoMessage, kPadNoMessage, kPadNoMessage, kPadNoMessage}},
    {"pad numbers read as the C library does",
     ":PAD_NO\n 3x\n:TYPE\nHANDLE\n",
     [](PADSETTING& s) { s.records[2].type = PADSETTING::kHandle; },
     {}},
    {"types are exact",
     ":TYPE\nANALOG\nanalog\nDIGITAL\nANALOG \n:PAD_NO\n2\n:TYPE\nHANDLE\nDEGITAL\n",
     [](PADSETTING& s) {
       // After one valid ANALOG, the three wrong spellings each report without touching record 0.
       // In record 1, DEGITAL comes after HANDLE and wins.
       s.records[0].type = PADSETTING::kAnalog;
       s.records[1].type = PADSETTING::kDegital;
     },
     {kTypeMessage, kTypeMessage, kTypeMessage}},
    {"an axis line needs exactly four fields",
     ":AXIS_YPOS\nIY,0,100\nIY,0,100,1,5\nIY\n,,,,\n",
     [](PADSETTING&) {},
     {":AXIS_YPOSのパラメーター数が異常です。", ":AXIS_YPOSのパラメーター数が異常です。",
      ":AXIS_YPOSのパラメーター数が異常です。", ":AXIS_YPOSのパラメーター数が異常です。"}},
    {"an unknown source keeps the old one and stores the numbers",
     ":AXIS_YPOS\nIRY,1,2,3\nIQ,10,20,30\nix,0,1,1\n",
     [](PADSETTING& s) { s.records[0].entries[kY] = {4, 0, 1, 1}; },
     {":AXIS_YPOSのパラメーターが異常です。", ":AXIS_YPOSのパラメーターが異常です。"}},
    {"max below min is reported and stored",
     ":AXIS_XROLL\nIRX,100,-100,4\n",
     [](PADSETTING& s) { s.records[0].entries[PADSETTING::kAxisXRoll] = {3, 100, -100, 4}; },
     {":AXIS_XROLL minがmaxより大きく指定されています。"}},
    {"divisor 0 becomes 1; blanks and empty fields read as numbers",
     ":AXIS_ZROLL\nSLIDER2, -5 ,5,0\n:AXIS_XPOS\nSLIDER1,,,\n",
     [](PADSETTING& s) {
       // The blanks around -5 are accepted. The empty min, max and divisor read as 0, and the 0
       // divisor becomes 1, giving {21, 0, 0, 1}.
       s.records[0].entries[PADSETTING::kAxisZRoll] = {22, -5, 5, 1};
       s.records[0].entries[kX] = {21, 0, 0, 1};
     },
     {}},
    {"huge numbers are clamped",
     ":AXIS_XPOS\nIX,-99999999999,99999999999,1\n",
     [](PADSETTING& s) { s.records[0].entries[kX] = {0, INT32_MIN, INT32_MAX, 1}; },
     {}},
    {"button sections take any source name, exactly",
     ":BUTTON_L1\nBUTTON_16\nbutton_1\nBUTTON_1 \n:BUTTON_R3\nIX\n:BUTTON_SELECT\nBUTTON_2\n",
     [](PADSETTING& s) {
       // Each of BUTTON_16, button_1 and "BUTTON_1 " is refused under BUTTON_L1, while an axis
       // name such as IX is accepted as a button source.
       s.records[0].entries[PADSETTING::kButtonR3].source = 0;
       s.records[0].entries[PADSETTING::kButtonSelect].source = 7;
     },
     {":BUTTON_L1のパラメーターが異常です。", ":BUTTON_L1のパラメーターが異常です。",
      ":BUTTON_L1のパラメーターが異常です。"}},
    {"keywords are exact; an unknown keyword is a value",
     ":TYPE\n:type\n:BUTTON_4\n:BUTTON_4 \n",
     [](PADSETTING&) {},
     {kTypeMessage, ":BUTTON_4のパラメーターが異常です。"}},
    {"CR LF, a lone CR inside a line, no final line end, empty lines",
     ":PAD_NO\r\n\r\n3\r\n\r\n:TYPE\r\nHAN\rDLE\r\n:BUTTON_2\r\nBUTTON_9",
     [](PADSETTING& s) {
       // "HAN\rDLE" reads as HANDLE, so a lone CR inside a line is dropped. The final BUTTON_9
       // without a line end is still read.
       s.records[2].type = PADSETTING::kHandle;
       s.records[2].entries[PADSETTING::kButton2].source = 14;
     },
     {}},
    {"a NUL byte ends the line's text",
     std::string(":TYPE\nHANDLE\0junk\nANA\0LOG\n", 26),
     [](PADSETTING& s) { s.records[0].type = PADSETTING::kHandle; },
     {kTypeMessage}},
    // Lines are cut into 255-byte pieces; each piece is a line of its own.
    {"an overlong line is read in 255-byte pieces",
     ":TYPE\n" + std::string(255, 'x') + "HANDLE\n",
     [](PADSETTING& s) { s.records[0].type = PADSETTING::kHandle; },
     {kTypeMessage}},
    {"a 255-byte line leaves only its line end, which is skipped",
     ":BUTTON_1\n" + std::string(255, 'y') + "\r\n:TYPE\nANALOG\n",
     [](PADSETTING& s) { s.records[0].type = PADSETTING::kAnalog; },
     {":BUTTON_1のパラメーターが異常です。"}},
    {"a keyword beyond the cut is still a keyword",
     ":BUTTON_1\n" + std::string(510, 'z') + ":TYPE\nHANDLE\n",
     [](PADSETTING& s) { s.records[0].type = PADSETTING::kHandle; },
     {":BUTTON_1のパラメーターが異常です。", ":BUTTON_1のパラメーターが異常です。"}},
};

// The test checks every record and entry, plus the messages in the order they were reported.
TEST(PadSetting, ParsesRecordsAndReportsEachProblem) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Result r = Parse(c.text);
    PADSETTING expected;
    c.expect(expected);
    for (int p = 0; p < PADSETTING::kRecordCount; ++p) {
      EXPECT_EQ(r.setting.records[p].type, expected.records[p].type) << "record " << p;
      for (int e = 0; e < PADSETTING::kEntryCount; ++e) {
        const auto& got = r.setting.records[p].entries[e];
        const auto& want = expected.records[p].entries[e];
        EXPECT_TRUE(got == want) << "record " << p << " entry " << e << ": " << got.source << "," << got.min << ","
                                 << got.max << "," << got.divisor;
      }
    }
    std::vector<std::string> want;
    for (const char* m : c.messages) want.push_back(Sjis(m));
    EXPECT_EQ(r.messages, want);
  }
}

TEST(PadSetting, SameResultInAnyFeedPieces) {
  // This text joins two cases with a 300-byte value. Piece sizes of 255 and 256 make the feed
  // boundaries fall near the 255-byte cut, and each result must match a single Parse call.
  std::string text = kCases[0].text + kCases[2].text + ":TYPE\n" + std::string(300, 'q') + "\n";
  Result whole = Parse(text);
  for (std::size_t piece : {1u, 2u, 7u, 255u, 256u}) {
    Result r;
    PadSettingReader reader(r.setting, [&](std::string_view m) { r.messages.emplace_back(m); });
    for (std::size_t i = 0; i < text.size(); i += piece) reader.Feed(std::string_view(text).substr(i, piece));
    reader.Finish();
    EXPECT_TRUE(r.setting == whole.setting) << piece;
    EXPECT_EQ(r.messages, whole.messages) << piece;
  }
}

// A linear congruential generator with a fixed seed fills 64 KiB of bytes. Every 97 bytes, a
// 12-byte keyword block replaces the junk. The test then checks that types stay in 0..2 and that
// sources stay below kPadSourceCount.
TEST(PadSetting, SurvivesBinaryJunk) {
  uint32_t seed = 12345;
  std::string junk(1 << 16, '\0');
  for (char& c : junk) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  // Sprinkle keywords and separators so that every branch sees junk values.
  for (std::size_t i = 0; i + 16 < junk.size(); i += 97) junk.replace(i, 12, (i / 97) % 2 ? "\n:AXIS_XPOS\n" : "\n:PAD_NO\n,,\n");
  Result r = Parse(junk);
  for (const auto& rec : r.setting.records) {
    EXPECT_TRUE(rec.type >= 0 && rec.type <= 2);
    for (const auto& e : rec.entries) EXPECT_TRUE(e.source >= 0 && e.source < kPadSourceCount);
  }
  EXPECT_FALSE(r.messages.empty());
}

TEST(PadSetting, ReadsTheFileFromTheGameFolder) {
  testing_support::TempDir dir;
  char* old = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  PADSETTING s;
  EXPECT_FALSE(ReadPadSetting(s));
  // The file is written here as PadSetting.TXT and below as padsetting.txt; ReadPadSetting finds
  // both.
  testing_support::WriteBytes(dir / "PadSetting.TXT", ":PAD_NO\r\n2\r\n:TYPE\r\nANALOG\r\n");
  EXPECT_TRUE(ReadPadSetting(s));
  EXPECT_EQ(s.records[1].type, PADSETTING::kAnalog);
  ASSERT_EQ(chdir(old), 0);
  free(old);
}

// A damaged file shows only its first problems as boxes (each waits for the player), logs every
// problem and says in one more box how many were left out.
TEST(PadSetting, DamagedFileShowsAFewBoxesAndLogsEveryProblem) {
  testing_support::TempDir dir;
  char* old = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  sys::SetMessageBoxesToStderr(true);
  const std::string padNo = Sjis(kPadNoMessage);
  struct Case {
    int problems;
    int boxes;  // including the summary
  };
  // Boxes are min(problems, 3), plus one summary box when there are more than 3 problems. For 5000
  // problems, that is three boxes and a summary counting 4997 more, while the log holds all 5000
  // plus that summary.
  for (const Case& c : {Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{5000, 4}}) {
    std::string text = ":PAD_NO\r\n";
    // Each "9" is out of the 1-3 pad range, so it is one problem.
    for (int i = 0; i < c.problems; ++i) text += "9\r\n";
    testing_support::WriteBytes(dir / "padsetting.txt", text);
    const testing_support::LogWatch watch;
    PADSETTING s;
    // Because SetMessageBoxesToStderr is on, each box becomes one stderr line in UTF-8, which is
    // why the boxes are compared with the UTF-8 message.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ReadPadSetting(s));
    std::string shown = testing::internal::GetCapturedStderr();

    std::vector<std::string> boxes;
    for (std::size_t start = 0, end; (end = shown.find('\n', start)) != std::string::npos; start = end + 1) {
      boxes.push_back(shown.substr(start, end - start));
    }
    ASSERT_EQ(static_cast<int>(boxes.size()), c.boxes) << c.problems << "\n" << shown;
    for (int i = 0; i < std::min(c.problems, 3); ++i) EXPECT_EQ(boxes[i], kPadNoMessage);
    if (c.problems > 3) {
      EXPECT_EQ(boxes[3], "padsetting.txtには、ほかに" + std::to_string(c.problems - 3) + "件のエラーがあります。");
    }

    auto lines = watch.Lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.problems + (c.problems > 3 ? 1 : 0)));
    EXPECT_EQ(lines.front(), enc::Cp932ToUtf8("[padsetting.txt : 0] " + padNo + "\n"));
    EXPECT_EQ(lines.back().find("ほかに") != std::string::npos, c.problems > 3) << lines.back();
  }
  sys::SetMessageBoxesToStderr(false);
  ASSERT_EQ(chdir(old), 0);
  free(old);
}

// The bundled mapping: every line valid, decide and cancel on different buttons of each pad.
TEST(PadSetting, DemoMappingIsComplete) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(fs::ReadFile(std::string(VELKOR_GAME_DIR) + "/padsetting.txt", bytes));
  Result r = Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(r.messages.empty());
  for (const auto& rec : r.setting.records) {
    // Every button entry of every record must resolve to a pad button, Button1 and Button2 must
    // differ, and no axis may keep a divisor of 0.
    for (int e = PADSETTING::kFirstButtonEntry; e < PADSETTING::kEntryCount; ++e) {
      EXPECT_GE(PadButtonFromSource(rec.entries[e].source), 0) << e;
    }
    EXPECT_NE(rec.entries[PADSETTING::kButton1].source, rec.entries[PADSETTING::kButton2].source);
    for (int e = 0; e < PADSETTING::kFirstButtonEntry; ++e) EXPECT_NE(rec.entries[e].divisor, 0) << e;
  }
}

}  // namespace
