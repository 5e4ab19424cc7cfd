// The script vocabulary as data: one row per command word, in the order the words are tried,
// with how the word matches a token and the function that carries it out.
#pragma once

#include <string_view>

#include "script/interpreter.h"

// One entry of the vocabulary. FindCommand takes the rows in order and returns the first whose
// word matches under its own Match rule. So when several words fit one token, the row's position
// in the table decides which command runs.
struct CommandRow {
  // This is how a row compares its word with a token. With any rule looser than kEqual, a short
  // word placed early in the table can take tokens meant for longer words placed after it.
  enum class Match { kEqual, kPrefix, kContains };
  // A string_view, so the characters it views must outlive the table, as string literals would.
  std::string_view word;
  // The comparison FindCommand applies to this row alone; rows next to it may use other rules.
  Match match;
  // Carries out the command whose word is `token`; its arguments are the tokens that follow.
  CINTERPRETER::Flow (*run)(CINTERPRETER& in, std::string_view token);
};

// The first row whose word matches `token`, or null.
const CommandRow* FindCommand(std::string_view token);

// Command functions, named after their words, grouped by the state they change.
namespace cmd {
// Flow of the story: variables, conditions, jumps, loads, waits, the ending.
CINTERPRETER::Flow CallVelkor(CINTERPRETER& in, std::string_view token);
// Each command function has the exact signature of CommandRow::run, so its address can be stored
// in a row. `token` is the word that selected it, and the function reads its own arguments from
// the tokens that follow.
CINTERPRETER::Flow If(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow Variable(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow RollbackOff(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow RollbackOn(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow EndingStart(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow Exit(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow Keywait(CINTERPRETER& in, std::string_view token);
// If the words follow these names, Wait appears inside Keywait (letter case aside). Any non-exact
// row for the shorter word must come after the longer one or it takes both.
CINTERPRETER::Flow Wait(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow Load(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow Jump(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow QuitToOp(CINTERPRETER& in, std::string_view token);
// FlagIf ends with the letters of If, and FlagEndif also contains them. A kContains row for If
// placed before these rows would match their tokens too.
CINTERPRETER::Flow FlagIf(CINTERPRETER& in, std::string_view token);
// FlagIf and FlagEndif share their first four letters, so a kPrefix row cut that short could not
// tell them apart.
CINTERPRETER::Flow FlagEndif(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow CgQuit(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow Shadow(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow SetComment(CINTERPRETER& in, std::string_view token);
// Choices.
CINTERPRETER::Flow Select(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow BattleSelect(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow OmoideFlagSet(CINTERPRETER& in, std::string_view token);
// Sound effects and music.
CINTERPRETER::Flow SeLoad(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow SePlay(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow SeLoop(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow SeStop(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow SeVolume(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow SeFadeOut(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow BgmPlay(CINTERPRETER& in, std::string_view token);
// BgmPlay and BgmStop share their first four letters. Only an exact or sufficiently long word
// separates the two.
CINTERPRETER::Flow BgmStop(CINTERPRETER& in, std::string_view token);
// The story's movie.
CINTERPRETER::Flow MovieLoad(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow MoviePlay(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow MovieStop(CINTERPRETER& in, std::string_view token);
// The text window and its messages.
CINTERPRETER::Flow TextwindowFast(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow TextwindowFx1(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow TextwindowFx2(CINTERPRETER& in, std::string_view token);
// Textwindow begins TextwindowFast, TextwindowFx1 and TextwindowFx2. If it matched by prefix and
// came first, it would capture all three.
CINTERPRETER::Flow Textwindow(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow TextCls(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow DefText(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow FontLoad(CINTERPRETER& in, std::string_view token);
// Text begins every word of the text-window group, TextCls and TextClear included. A kPrefix row
// for it must follow all of them.
CINTERPRETER::Flow Text(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow CharnameWindow(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow TextClear(CINTERPRETER& in, std::string_view token);
// The stage: background, characters, animation and screen effects.
CINTERPRETER::Flow BgLoad(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow BgChange(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow BgScroll(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow BgSync(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow BgWipe3(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow BgRaster(CINTERPRETER& in, std::string_view token);
// BgRaster, ChrRaster and AllRaster end with the same letters, which matters only where a row uses
// kContains.
CINTERPRETER::Flow ChrRaster(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow AllRaster(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow ChrLoad(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow ChrChange(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow ChrSlideIn(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow ChrSlideOut(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow ChrTurn(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow ChrMove(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow ChrSetpos(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow ChrShow(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow ChrHide(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow ChrFadeIn(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow ChrFadeOut(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow ChrSwapScreen(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow ChrShadow(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow AnimeInit(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow AnimeSet(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow AnimeStart(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow AnimePause(CINTERPRETER& in, std::string_view token);
// AnimePlay and AnimePause share their first six letters, as AnimeStart and AnimeStop share their
// first six. Their rows need words long enough to differ.
CINTERPRETER::Flow AnimePlay(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow AnimeStop(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow AnimeLoad(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow EffectQuake(CINTERPRETER& in, std::string_view token);
// The Effect words come in Out/In pairs that differ only in their last letters, so prefix rows
// here need the full word.
CINTERPRETER::Flow EffectWhiteOut(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow EffectWhiteIn(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow EffectBlackOut(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow EffectBlackIn(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow EffectWipe3Out(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow EffectWipe3In(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow EffectPageOut(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow EffectPageIn(CINTERPRETER& in, std::string_view token);
}  // namespace cmd
