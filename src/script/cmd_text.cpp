// The text window's words: messages, the name table, the custom glyphs, the window's show and
// hide.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/clog.h"
#include "core/jtext.h"
#include "core/narrator.h"
#include "media/cinput.h"
#include "media/soundplayers.h"
#include "script/commandtable.h"
#include "script/scriptargs.h"

using jtext::Format;
using jtext::Jp;
using Flow = CINTERPRETER::Flow;

namespace {

// A name table entry: the name with its terminating zero, the colour, the plate flag, a zero.
constexpr int kNameEntries = 128;
// Byte layout: name in bytes 0..17, colour little-endian in 18..19, plate flag in 20, and byte 21
// left zero. The 128 entries of 22 bytes fill the save record's table.
constexpr std::size_t kEntryBytes = 22;
constexpr std::size_t kEntryNameBytes = 18;
constexpr std::size_t kEntryColor = 18;
constexpr std::size_t kEntryPlate = 20;
// Stops the build if the save record's table is not exactly 128 * 22 = 2816 bytes.
static_assert(sizeof(SAVEDATA::nameTable) == kNameEntries * kEntryBytes);

// No range check: n must already be 0..127, as EntryNumber guarantees.
uint8_t* Entry(CINTERPRETER& in, int n) { return in.saveData.nameTable + static_cast<std::size_t>(n) * kEntryBytes; }

std::string_view EntryName(const uint8_t* e) { return SAVEDATA::Name(reinterpret_cast<const char*>(e), kEntryNameBytes); }
// Bytes 0x34 then 0x12 give colour 0x1234.
uint16_t EntryColor(const uint8_t* e) { return static_cast<uint16_t>(e[kEntryColor] | (e[kEntryColor + 1] << 8)); }

void SetEntry(uint8_t* e, std::string_view name, uint16_t color, bool plate) {
  // Zeroing first keeps the spare byte, and any bytes SetName does not write, at zero.
  std::memset(e, 0, kEntryBytes);
  SAVEDATA::SetName(reinterpret_cast<char*>(e), kEntryNameBytes, name);
  e[kEntryColor] = static_cast<uint8_t>(color & 0xFF);
  e[kEntryColor + 1] = static_cast<uint8_t>(color >> 8);
  e[kEntryPlate] = plate ? 1 : 0;
}

// An entry number 0..127; anything else is reported (naming the script and line) and is 0.
int EntryNumber(CINTERPRETER& in, std::string_view text, const char* command) {
  // At most nine digits, so the value fits an int before args::Number reads it. After the log
  // line, a bad number falls back to entry 0, so the text still shows with that entry's name.
  bool digits = !text.empty() && text.size() <= 9 &&
                std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const int n = digits ? args::Number(text) : -1;
  if (n >= 0 && n < kNameEntries) return n;
  g_log.LogMessage(1, Format(Jp("%s: errror %s(%d行): キャラ名番号が(0-127)の範囲にありません").c_str(), command,
                             in.script.GetName().c_str(), in.script.GetLine()));
  return 0;
}

uint16_t HexColor(std::string_view text) {
  // Reads hex digits up to the first other character: "ff80zz" gives 0xFF80 and "" gives 0.
  // "12345" keeps 20 bits, then loses its top digit on return, giving 0x2345.
  uint32_t v = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      break;
    }
    v = ((v << 4) | static_cast<uint32_t>(d)) & 0xFFFFF;
  }
  return static_cast<uint16_t>(v);
}

// "show" true, "hide" false; anything else is reported and does nothing.
bool ShowOrHide(CINTERPRETER& in, std::string_view command, std::string_view argument, bool& show) {
  // Case-sensitive, so "Show" is reported.
  if (argument == "show" || argument == "hide") {
    show = argument == "show";
    return true;
  }
  args::ReportBadArgument(in, command, argument);
  return false;
}

void ClearTextAndPlate(CINTERPRETER& in) {
  in.textBox.Advance(CTEXTBOX::kClear);
  in.textBox.ShowName(false);
}

// A new story starts with the window put away; the script's show brings it back.
void ShowWindowFlags(CINTERPRETER& in) {
  // Both hidden flags are cleared, whichever one hid the window.
  in.windowHiddenByScript = 0;
  in.windowHiddenByUser = 0;
  in.textBox.visible = true;
}

}  // namespace

namespace cmd {

Flow TextwindowFast(CINTERPRETER& in, std::string_view token) {
  const std::string_view argument = in.script.GetToken();
  bool show = false;
  if (!ShowOrHide(in, token, argument, show)) return Flow::kEnd;
  if (show) {
    // Instant: full opacity at once with no wait state, and pending wheel input is dropped.
    ShowWindowFlags(in);
    in.textBox.SetAlpha(255);
    g_input.ClearWheel();
  } else {
    in.textBox.SetAlpha(0);
    // Hiding marks the window as hidden by the script, which @text later saves as textBoxShown 0,
    // and clears the text and name plate.
    in.windowHiddenByScript = 1;
    ClearTextAndPlate(in);
  }
  return Flow::kEnd;
}

namespace {
Flow TileEffect(CINTERPRETER& in, std::string_view token, int hideType, int showType) {
  const std::string_view argument = in.script.GetToken();
  bool show = false;
  if (!ShowOrHide(in, token, argument, show)) return Flow::kEnd;
  if (show) {
    ShowWindowFlags(in);
    g_input.ClearWheel();
  }
  // Hiding here does not set windowHiddenByScript, unlike @textwindow_fast. Both directions wait
  // on the window's effect.
  in.textBox.StartEffect(show ? showType : hideType);
  in.waitState = show ? CINTERPRETER::kFxShow : CINTERPRETER::kFxHide;
  return Flow::kEnd;
}
}  // namespace

Flow TextwindowFx1(CINTERPRETER& in, std::string_view token) {
  return TileEffect(in, token, CTEXTBOX::kFxHideSqueeze, CTEXTBOX::kFxShowSqueeze);
}

Flow TextwindowFx2(CINTERPRETER& in, std::string_view token) {
  return TileEffect(in, token, CTEXTBOX::kFxHideShrink, CTEXTBOX::kFxShowShrink);
}

Flow Textwindow(CINTERPRETER& in, std::string_view token) {
  const std::string_view argument = in.script.GetToken();
  bool show = false;
  if (!ShowOrHide(in, token, argument, show)) return Flow::kEnd;
  if (show) {
    ShowWindowFlags(in);
    // Show starts from alpha 0 and hide from 255; the wait state chosen gives the fade's
    // direction.
    in.windowFadeLevel = 0;
    in.textBox.SetAlpha(0);
    in.waitState = CINTERPRETER::kFadeShow;
  } else {
    in.textBox.SetAlpha(255);
    in.waitState = CINTERPRETER::kFadeHide;
  }
  return Flow::kEnd;
}

Flow TextCls(CINTERPRETER& in, std::string_view) {
  ClearTextAndPlate(in);
  return Flow::kEnd;
}

Flow DefText(CINTERPRETER& in, std::string_view) {
  // Every entry is reset to an empty name, colour 0xFFFF and no plate before the block is read, so
  // one @def_text replaces the whole table.
  for (int n = 0; n < kNameEntries; ++n) SetEntry(Entry(in, n), {}, 0xFFFF, false);
  if (in.SkipTo("{") == "EOF") {
    g_log.LogMessage(1, "not found { in @def_text");
    return Flow::kEnd;
  }
  for (;;) {
    const std::string_view token = in.script.GetToken();
    if (token == "\n") continue;
    if (token == "EOF") {
      g_log.LogMessage(1, "not found } in @def_text");
      return Flow::kEnd;
    }
    if (token == "}") break;
    // Each row is four tokens: number, name, hex colour and plate. The plate accepts on, ON or On;
    // anything else means off.
    const int n = EntryNumber(in, token, "@def_text");
    const std::string name(in.script.GetToken());
    const uint16_t color = HexColor(in.script.GetToken());
    const std::string_view plate = in.script.GetToken();
    SetEntry(Entry(in, n), name, color, plate == "on" || plate == "ON" || plate == "On");
  }
  // The table lives in the save record, so the save point holds it from here on.
  return Flow::kNext;
}

Flow FontLoad(CINTERPRETER& in, std::string_view) {
  const std::string file(in.script.GetToken());
  if (in.textBox.LoadCustomGlyphs(file)) {
    g_log.LogMessage(1, Format("@font_load. : %s", file.c_str()));
  } else {
    g_log.LogMessage(1, Format("@font_load. failed. : %s", file.c_str()));
  }
  return Flow::kEnd;
}

Flow Text(CINTERPRETER& in, std::string_view token) {
  // The save point is taken while the read position is still right behind this token.
  in.saveData.textBoxShown = in.windowHiddenByScript ? 0 : 1;
  in.TakeSavePoint();
  in.history.Add(in.saveData);
  // Voices still playing from the previous message fade out.
  for (int i = 0; i < CVOICEQUEUE::kPlayers; ++i) g_voice[i].FadeOut(3);

  // "@text," number, then the voices of its pages.
  std::string_view rest = token.substr(token.find("@text,") + 6);
  // From "@text,12,v1,v2" rest is "12,v1,v2", giving number "12" and voices "v1,v2"; with no comma
  // there are no voices.
  const std::size_t comma = rest.find(',');
  const std::string_view number = rest.substr(0, comma);
  in.voices.Set(comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1));
  in.voicePending = 1;
  in.textBox.Advance(CTEXTBOX::kClear);

  // An invalid number is logged and entry 0 is used.
  const uint8_t* entry = Entry(in, EntryNumber(in, number, "@text"));
  const std::string name(EntryName(entry));
  const bool plate = entry[kEntryPlate] != 0;
  in.textBox.SetColor(EntryColor(entry));
  in.textBox.SetName(name);
  in.textBox.ShowName(plate);
  in.history.SetName(name, plate);

  if (in.SkipTo("{") == "EOF") {
    g_log.LogMessage(1, "not found { in @text");
    return Flow::kEnd;
  }
  in.script.GetToken();  // the rest of the "{" line
  int k = 0;
  for (;;) {
    const std::string_view line = in.script.GetToken();
    if (line == "\n") continue;
    if (line == "EOF") {
      g_log.LogMessage(1, "nor found } in @text");
      return Flow::kEnd;
    }
    // "},nowait" ends the block and sets noWait to 1; a plain "}" sets it to 0.
    if (line == "}" || line == "},nowait") {
      in.noWait = line == "}" ? 0 : 1;
      break;
    }
    // Only the first CTEXTBOX::kLines lines are kept; each extra one is logged and dropped.
    if (k < CTEXTBOX::kLines) {
      in.textBox.SetLine(k, line);
      in.history.SetLine(k, line);
    } else {
      in.ScriptLog(Jp("テキストが3行以上設定されています。"));
    }
    ++k;
  }
  // The narrator is given the name only when the plate is shown.
  g_narrator.Message(plate ? name : std::string(), in.textBox.lines, CTEXTBOX::kLines,
                     comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1));
  ++in.messageCount;
  in.pageResult = CTEXTBOX::kTextRemains;
  in.textCountdown = 0;
  // The speed setting is clamped to 0..7 to index the delay table, so a setting of 9 reads entry
  // 7.
  in.textDelay = CINTERPRETER::kTextDelay[std::clamp(in.TextSpeed(), 0, 7)];
  in.RecordReadLine();
  in.waitState = CINTERPRETER::kTyping;
  return Flow::kEnd;
}

Flow CharnameWindow(CINTERPRETER& in, std::string_view token) {
  const std::string_view argument = in.script.GetToken();
  bool show = false;
  if (ShowOrHide(in, token, argument, show)) in.textBox.ShowName(show);
  return Flow::kEnd;
}

Flow TextClear(CINTERPRETER& in, std::string_view) {
  in.textBox.Advance(CTEXTBOX::kClear);
  // Every line is blanked between the clear and the whole-page advance.
  for (int k = 0; k < CTEXTBOX::kLines; ++k) in.textBox.SetLine(k, {});
  in.textBox.Advance(CTEXTBOX::kWholePage);
  return Flow::kEnd;
}

}  // namespace cmd
