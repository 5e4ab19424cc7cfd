// The stage's words: backgrounds, characters, their animation, the screen effects.
#include <string>

#include "core/jtext.h"
#include "platform/clock.h"
#include "script/commandtable.h"
#include "script/savedata.h"
#include "script/scriptargs.h"

using jtext::Format;
using jtext::Jp;
using Flow = CINTERPRETER::Flow;

namespace {

// Caps the fields Split can return; no caller here asks for more than four.
constexpr int kMaxFields = 4;

// The comma-separated fields of an argument; the last one takes the rest of the text, so a file
// name keeps any comma of its own.
struct Fields {
  // Fields in argument order; only the first count entries are set.
  std::string_view at[kMaxFields];
  int count = 0;
};

// Split("A,foo,bar.png", 2) yields "A" and "foo,bar.png" with count 2, while Split("A", 2) yields
// only "A" with count 1. Callers detect a missing field by comparing count with what they asked
// for.
Fields Split(std::string_view argument, int wanted) {
  Fields f;
  while (f.count < wanted - 1) {
    std::size_t comma = argument.find(',');
    if (comma == std::string_view::npos) break;
    f.at[f.count++] = argument.substr(0, comma);
    argument.remove_prefix(comma + 1);
  }
  // The remainder is always stored, so count is at least 1 even for an empty argument.
  f.at[f.count++] = argument;
  return f;
}

// "A", "B" or "C".
bool SlotOf(std::string_view text, int& slot) {
  // Only upper-case single letters pass: "A" gives 0 and "C" gives 2, while "a" and "AB" fail.
  if (text.size() != 1 || text[0] < 'A' || text[0] > 'C') return false;
  slot = text[0] - 'A';
  return true;
}

// A slot or one of "AB", "AC", "BC", "ABC"; bit n for slot n.
bool SlotsOf(std::string_view text, unsigned& mask) {
  // Names must match exactly in this letter order: "BC" gives 6 (bits 1 and 2), while "CB" and
  // "BA" are rejected.
  static constexpr std::string_view kNames[] = {"A", "B", "C", "AB", "AC", "BC", "ABC"};
  static constexpr unsigned kMasks[] = {1, 2, 4, 3, 5, 6, 7};
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    if (text == kNames[i]) {
      mask = kMasks[i];
      return true;
    }
  }
  return false;
}

// An index of the position table.
bool PositionOf(std::string_view text, int& position) {
  // Any text args::Number turns into a value outside 0..kPositions-1 fails, though the value is
  // written to position even then.
  position = args::Number(text);
  return position >= 0 && position < CCHRLAYER::kPositions;
}

// One of `words`; its index.
template <std::size_t N>
bool WordOf(std::string_view text, const std::string_view (&words)[N], int& index) {
  // Exact, case-sensitive match; the index is the word's place in the list, so "left" in kSides
  // gives 2.
  for (std::size_t i = 0; i < N; ++i) {
    if (text == words[i]) {
      index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

// The handlers pass the index, not the word, on to the stage, so reordering either list changes
// which direction a script gets.
constexpr std::string_view kSides[] = {"top", "bottom", "left", "right"};
constexpr std::string_view kScrolls[] = {"up", "down", "left", "right"};

// Puts the interpreter into its stage-effect wait and ends this step; the animated commands below
// return through here.
Flow Waits(CINTERPRETER& in) {
  in.waitState = CINTERPRETER::kStageEffect;
  return Flow::kEnd;
}

// Reports the bad argument and returns the flow the caller chose: kEnd for the commands that would
// have waited or loaded, kNext for the instant ones.
Flow Bad(CINTERPRETER& in, std::string_view token, std::string_view argument, Flow flow) {
  args::ReportBadArgument(in, token, argument);
  return flow;
}

// `@..._raster step,amplitude,ms,speed`.
Flow Raster(CINTERPRETER& in, std::string_view token, bool background, bool characters) {
  // All four fields are required; the third is read as a duration and the others as plain numbers.
  std::string_view argument = in.script.GetToken();
  Fields f = Split(argument, 4);
  if (f.count < 4) return Bad(in, token, argument, Flow::kEnd);
  in.stage.StartRaster(background, characters, args::Number(f.at[0]), args::Number(f.at[1]),
                       args::Duration(in, token, f.at[2]), args::Number(f.at[3]));
  return Waits(in);
}

// `@effect_... ms`.
Flow Effect(CINTERPRETER& in, std::string_view token, int type) {
  std::string_view argument = in.script.GetToken();
  // The argument is not checked here beyond what args::Duration does with it.
  in.stage.effects.Start(type, args::Duration(in, token, argument));
  return Waits(in);
}

// `@chr_fade_in` / `@chr_fade_out` / `@chr_turn SLOTS,ms`.
template <class Start>
Flow ForSlots(CINTERPRETER& in, std::string_view token, Start start) {
  std::string_view argument = in.script.GetToken();
  Fields f = Split(argument, 2);
  unsigned mask = 0;
  // For "AC,500" the mask is 5, so start runs for slots 0 and 2 with 500 ms each. An unknown slot
  // name or a missing duration is reported and ends the step.
  if (f.count < 2 || !SlotsOf(f.at[0], mask)) return Bad(in, token, argument, Flow::kEnd);
  const int32_t ms = args::Duration(in, token, f.at[1]);
  for (int s = 0; s < CCHRLAYER::kSlots; ++s) {
    if (mask & (1u << s)) start(s, ms);
  }
  return Waits(in);
}

// `@chr_show` and friends: one slot letter and nothing else.
template <class Apply>
Flow ForSlot(CINTERPRETER& in, std::string_view token, Apply apply) {
  std::string_view argument = in.script.GetToken();
  int slot = 0;
  // The whole argument must be one slot letter. The command never waits, so the script goes
  // straight on to the next token.
  if (!SlotOf(argument, slot)) return Bad(in, token, argument, Flow::kNext);
  apply(slot);
  return Flow::kNext;
}

}  // namespace

namespace cmd {

Flow BgLoad(CINTERPRETER& in, std::string_view) {
  std::string name(in.script.GetToken());
  CBGLAYER& bg = in.stage.bg;
  // Loads into the buffer not in front, so with front 0 the picture goes to buffer 1 while buffer
  // 0 stays as it is.
  const int buffer = bg.Front() ^ 1;
  if (bg.SubBGLoadFromPNG(buffer, "BG\\" + name)) {
    in.ScriptLog(Format("@bg_load. channel%d : %s (DISK %dms/VRAM %dms)", buffer, name.c_str(), bg.LastDiskMs(),
                        bg.LastVramMs()));
    SAVEDATA::SetName(in.saveData.bgFiles[buffer], SAVEDATA::kNameSize, name);
    // Only a successful load is marked as seen.
    in.MarkCgSeen(name);
  } else {
    in.ScriptLog(Format("@bg_load failed. channel%d : %s", buffer, name.c_str()));
    // A failed load blanks that buffer's saved name, so the save record does not name a picture
    // the buffer lacks.
    SAVEDATA::SetName(in.saveData.bgFiles[buffer], SAVEDATA::kNameSize, "");
  }
  return Flow::kEnd;
}

Flow BgChange(CINTERPRETER& in, std::string_view token) {
  std::string_view argument = in.script.GetToken();
  const int32_t ms = args::Duration(in, token, argument);
  in.stage.bg.Change(ms);
  // Read back after Change, so the save record holds whichever buffer Change left in front.
  in.saveData.bgFront = in.stage.bg.Front();
  // Durations of 0 and 1 end the step with no wait; 2 ms or more waits for the change.
  return ms < 2 ? Flow::kEnd : Waits(in);
}

Flow BgScroll(CINTERPRETER& in, std::string_view token) {
  std::string_view argument = in.script.GetToken();
  Fields f = Split(argument, 2);
  int direction = 0;
  if (f.count < 2 || !WordOf(f.at[0], kScrolls, direction)) return Bad(in, token, argument, Flow::kEnd);
  in.stage.bg.Scroll(direction, args::Duration(in, token, f.at[1]));
  return Waits(in);
}

// Waits only when Sync reports true.
Flow BgSync(CINTERPRETER& in, std::string_view) { return in.stage.bg.Sync() ? Waits(in) : Flow::kEnd; }

Flow BgWipe3(CINTERPRETER& in, std::string_view token) {
  std::string_view argument = in.script.GetToken();
  in.stage.bg.Wipe3(args::Duration(in, token, argument));
  return Waits(in);
}

// The two flags choose which layers the raster applies to: background only, characters only, or
// both.
Flow BgRaster(CINTERPRETER& in, std::string_view token) { return Raster(in, token, true, false); }
Flow ChrRaster(CINTERPRETER& in, std::string_view token) { return Raster(in, token, false, true); }
Flow AllRaster(CINTERPRETER& in, std::string_view token) { return Raster(in, token, true, true); }

Flow ChrLoad(CINTERPRETER& in, std::string_view token) {
  std::string_view argument = in.script.GetToken();
  Fields f = Split(argument, 2);
  int slot = 0;
  if (f.count < 2 || !SlotOf(f.at[0], slot)) return Bad(in, token, argument, Flow::kEnd);
  std::string name(f.at[1]);
  CCHRLAYER& chr = in.stage.chr;
  // Same two-buffer scheme as @bg_load, per slot: slot B with front 0 loads into buffer 1, and its
  // saved name goes to chrFiles[1][1].
  const int buffer = chr.At(slot).front ^ 1;
  if (chr.SubChrLoadFromPNG(slot, buffer, "CHR\\" + name)) {
    in.ScriptLog(Format("@chr_load. no(%d) channel(%d) : %s (DISK %dms/VRAM %dms)", slot, buffer, name.c_str(),
                        chr.LastDiskMs(), chr.LastVramMs()));
    SAVEDATA::SetName(in.saveData.chrFiles[slot][buffer], SAVEDATA::kNameSize, name);
  } else {
    in.ScriptLog(Format("@chr_load failed. no(%d) channel(%d) : %s", slot, buffer, name.c_str()));
    SAVEDATA::SetName(in.saveData.chrFiles[slot][buffer], SAVEDATA::kNameSize, "");
  }
  return Flow::kEnd;
}

Flow ChrChange(CINTERPRETER& in, std::string_view token) {
  std::string_view argument = in.script.GetToken();
  Fields f = Split(argument, 2);
  int slot = 0;
  if (f.count < 2 || !SlotOf(f.at[0], slot)) return Bad(in, token, argument, Flow::kEnd);
  in.stage.chr.Change(slot, args::Duration(in, token, f.at[1]));
  return Waits(in);
}

Flow ChrSlideIn(CINTERPRETER& in, std::string_view token) {
  std::string_view argument = in.script.GetToken();
  Fields f = Split(argument, 4);
  int slot = 0, side = 0, position = 0;
  // Fields are slot, side word, position index and duration. The first failed check reports and
  // ends the step without moving anything.
  if (f.count < 4 || !SlotOf(f.at[0], slot) || !WordOf(f.at[1], kSides, side) || !PositionOf(f.at[2], position)) {
    return Bad(in, token, argument, Flow::kEnd);
  }
  in.stage.chr.SlideIn(slot, side, position, args::Duration(in, token, f.at[3]));
  return Waits(in);
}

Flow ChrSlideOut(CINTERPRETER& in, std::string_view token) {
  std::string_view argument = in.script.GetToken();
  Fields f = Split(argument, 3);
  int slot = 0, side = 0;
  if (f.count < 3 || !SlotOf(f.at[0], slot) || !WordOf(f.at[1], kSides, side)) return Bad(in, token, argument, Flow::kEnd);
  in.stage.chr.SlideOut(slot, side, args::Duration(in, token, f.at[2]));
  return Waits(in);
}

Flow ChrTurn(CINTERPRETER& in, std::string_view token) {
  return ForSlots(in, token, [&in](int slot, int32_t ms) { in.stage.chr.Turn(slot, ms); });
}

Flow ChrMove(CINTERPRETER& in, std::string_view token) {
  std::string_view argument = in.script.GetToken();
  Fields f = Split(argument, 3);
  int slot = 0, position = 0;
  if (f.count < 3 || !SlotOf(f.at[0], slot) || !PositionOf(f.at[1], position)) return Bad(in, token, argument, Flow::kEnd);
  in.stage.chr.Move(slot, position, args::Duration(in, token, f.at[2]));
  return Waits(in);
}

Flow ChrSetpos(CINTERPRETER& in, std::string_view token) {
  std::string_view argument = in.script.GetToken();
  Fields f = Split(argument, 2);
  int slot = 0, position = 0;
  if (f.count < 2 || !SlotOf(f.at[0], slot) || !PositionOf(f.at[1], position)) {
    // Instant placement: a bad argument is reported, and the script still goes on with kNext.
    return Bad(in, token, argument, Flow::kNext);
  }
  in.stage.chr.SetPosition(slot, position);
  return Flow::kNext;
}

Flow ChrShow(CINTERPRETER& in, std::string_view token) {
  return ForSlot(in, token, [&in](int slot) { in.stage.chr.Show(slot, true); });
}

Flow ChrHide(CINTERPRETER& in, std::string_view token) {
  return ForSlot(in, token, [&in](int slot) { in.stage.chr.Show(slot, false); });
}

Flow ChrFadeIn(CINTERPRETER& in, std::string_view token) {
  return ForSlots(in, token, [&in](int slot, int32_t ms) { in.stage.chr.FadeIn(slot, ms); });
}

Flow ChrFadeOut(CINTERPRETER& in, std::string_view token) {
  return ForSlots(in, token, [&in](int slot, int32_t ms) { in.stage.chr.FadeOut(slot, ms); });
}

Flow ChrSwapScreen(CINTERPRETER& in, std::string_view token) {
  return ForSlot(in, token, [&in](int slot) { in.stage.chr.SwapScreen(slot); });
}

Flow ChrShadow(CINTERPRETER& in, std::string_view token) {
  std::string_view argument = in.script.GetToken();
  Fields f = Split(argument, 2);
  int slot = 0;
  // Only lowercase "on" or "off" is accepted; anything else is reported and changes nothing.
  if (f.count < 2 || !SlotOf(f.at[0], slot) || (f.at[1] != "on" && f.at[1] != "off")) {
    return Bad(in, token, argument, Flow::kNext);
  }
  in.stage.chr.SetShadow(slot, f.at[1] == "on");
  return Flow::kNext;
}

Flow AnimeInit(CINTERPRETER& in, std::string_view) {
  in.stage.chr.AnimeInit();
  return Flow::kEnd;
}

Flow AnimeSet(CINTERPRETER& in, std::string_view token) {
  std::string_view argument = in.script.GetToken();
  Fields f = Split(argument, 3);
  // With the wrong field count the values stay at -1, 0 and 0, but AnimeSet is never called
  // because the count test short-circuits first.
  const int no = f.count == 3 ? args::Number(f.at[0]) : -1;
  const int32_t pattern = f.count == 3 ? args::Number(f.at[1]) : 0;
  const int32_t wait = f.count == 3 ? args::Number(f.at[2]) : 0;
  // Both a short argument and a refusal by AnimeSet are logged as script errors, and the script
  // goes on either way.
  if (f.count < 3 || !in.stage.chr.AnimeSet(no, pattern, wait)) {
    in.ScriptLog(Format(Jp("@anim_set failed : [引数エラー] : %s %s ").c_str(), std::string(token).c_str(),
                        std::string(argument).c_str()));
    return Flow::kNext;
  }
  in.ScriptLog(Format("@anime_set : No[%d]Pat[%d]Wait[%d]", no, pattern, wait));
  return Flow::kNext;
}

Flow AnimeStart(CINTERPRETER& in, std::string_view) {
  // Start and play are given the current clock in milliseconds; pause and stop take none.
  in.stage.chr.AnimeStart(sys::NowMs());
  return Flow::kEnd;
}

Flow AnimePause(CINTERPRETER& in, std::string_view) {
  in.stage.chr.AnimePause();
  return Flow::kEnd;
}

Flow AnimePlay(CINTERPRETER& in, std::string_view) {
  in.stage.chr.AnimePlay(sys::NowMs());
  return Flow::kEnd;
}

Flow AnimeStop(CINTERPRETER& in, std::string_view) {
  in.stage.chr.AnimeStop();
  return Flow::kEnd;
}

Flow AnimeLoad(CINTERPRETER& in, std::string_view token) {
  std::string_view argument = in.script.GetToken();
  Fields f = Split(argument, 2);
  // A field count other than 2 leaves no at -1, which the range check rejects, so f.at[1] is only
  // read when it was split out.
  const int no = f.count == 2 ? args::Number(f.at[0]) : -1;
  // Four patterns: two buffers each of slots B and C.
  if (no < 0 || no > 3) return Bad(in, token, argument, Flow::kEnd);
  // Number 0 gives slot 1, buffer 0; 1 gives slot 1, buffer 1; 2 gives slot 2, buffer 0; 3 gives
  // slot 2, buffer 1.
  const int slot = no / 2 + 1, buffer = no % 2;
  std::string name(f.at[1]);
  if (in.stage.chr.SubChrLoadFromPNG(slot, buffer, "CHR\\" + name)) {
    in.ScriptLog(Format("@anime_load. ANIME_NO(%d) [CHR(%d) BUFFER(%d)] : %s", no, slot, buffer, name.c_str()));
    SAVEDATA::SetName(in.saveData.chrFiles[slot][buffer], SAVEDATA::kNameSize, name);
  } else {
    in.ScriptLog(Format("@anime_load failed. ANIME_NO(%d) [CHR(%d) BUFFER(%d)] : %s", no, slot, buffer, name.c_str()));
    SAVEDATA::SetName(in.saveData.chrFiles[slot][buffer], SAVEDATA::kNameSize, "");
  }
  return Flow::kEnd;
}

Flow EffectQuake(CINTERPRETER& in, std::string_view token) {
  std::string_view argument = in.script.GetToken();
  Fields f = Split(argument, 2);
  if (f.count < 2 || (f.at[0] != "ver" && f.at[0] != "hor")) return Bad(in, token, argument, Flow::kEnd);
  // "ver" passes 0 and "hor" passes 1; other words are reported.
  in.stage.effects.StartQuake(f.at[0] == "ver" ? 0 : 1, args::Duration(in, token, f.at[1]));
  return Waits(in);
}

// Each screen effect is one CSCREENEFFECTS type, started by Effect and then waited on.
Flow EffectWhiteOut(CINTERPRETER& in, std::string_view token) { return Effect(in, token, CSCREENEFFECTS::kWhiteOut); }
Flow EffectWhiteIn(CINTERPRETER& in, std::string_view token) { return Effect(in, token, CSCREENEFFECTS::kWhiteIn); }
Flow EffectBlackOut(CINTERPRETER& in, std::string_view token) { return Effect(in, token, CSCREENEFFECTS::kBlackOut); }
Flow EffectBlackIn(CINTERPRETER& in, std::string_view token) { return Effect(in, token, CSCREENEFFECTS::kBlackIn); }
Flow EffectWipe3Out(CINTERPRETER& in, std::string_view token) { return Effect(in, token, CSCREENEFFECTS::kWipe3Out); }
Flow EffectWipe3In(CINTERPRETER& in, std::string_view token) { return Effect(in, token, CSCREENEFFECTS::kWipe3In); }
Flow EffectPageOut(CINTERPRETER& in, std::string_view token) { return Effect(in, token, CSCREENEFFECTS::kPageOut); }
Flow EffectPageIn(CINTERPRETER& in, std::string_view token) { return Effect(in, token, CSCREENEFFECTS::kPageIn); }

}  // namespace cmd
