/*
 * Maps a script token to its handler: FindCommand walks the kCommands rows in order and returns a
 * pointer to the first row whose word matches the token in that row's way, which is whole, at the
 * start, or anywhere inside. The rows live in a static array, so the returned pointer stays valid
 * for the program's life. Order matters only for the prefix and contains rows. For example,
 * "$x@text,1" is taken by the "$" row before the "@text," row is tried, and any token starting
 * with "if(" goes to If whatever follows.
 */
#include "script/commandtable.h"

namespace {

using M = CommandRow::Match;

// In the order the words are tried; only the prefix and contains rows depend on it. "}else{" is
// taken by the command step itself before this list, while a condition block is open.
const CommandRow kCommands[] = {
    {"@CALL_VELKOR", M::kEqual, cmd::CallVelkor},
    {"if(", M::kPrefix, cmd::If},
    {"$", M::kPrefix, cmd::Variable},
    {"@rollback_off", M::kEqual, cmd::RollbackOff},
    {"@rollback_on", M::kEqual, cmd::RollbackOn},
    {"@ending_start", M::kEqual, cmd::EndingStart},
    {"@exit", M::kEqual, cmd::Exit},
    {"@textwindow_fast", M::kEqual, cmd::TextwindowFast},
    {"@textwindow_fx1", M::kEqual, cmd::TextwindowFx1},
    {"@textwindow_fx2", M::kEqual, cmd::TextwindowFx2},
    {"@textwindow", M::kEqual, cmd::Textwindow},
    {"@text_cls", M::kEqual, cmd::TextCls},
    {"@def_text", M::kEqual, cmd::DefText},
    {"@font_load", M::kEqual, cmd::FontLoad},
    {"@text,", M::kContains, cmd::Text},
    {"@charname_window", M::kEqual, cmd::CharnameWindow},
    {"@text_clear", M::kEqual, cmd::TextClear},
    {"@OMOIDE_FLAG_SET", M::kEqual, cmd::OmoideFlagSet},
    {"@keywait", M::kEqual, cmd::Keywait},
    {"@wait", M::kEqual, cmd::Wait},
    {"@select", M::kEqual, cmd::Select},
    {"@battle_select", M::kEqual, cmd::BattleSelect},
    {"@bg_load", M::kEqual, cmd::BgLoad},
    {"@bg_change", M::kEqual, cmd::BgChange},
    {"@bg_scroll", M::kEqual, cmd::BgScroll},
    {"@bg_sync", M::kEqual, cmd::BgSync},
    {"@bg_wipe3", M::kEqual, cmd::BgWipe3},
    {"@bg_raster", M::kEqual, cmd::BgRaster},
    {"@chr_raster", M::kEqual, cmd::ChrRaster},
    {"@all_raster", M::kEqual, cmd::AllRaster},
    {"@chr_load", M::kEqual, cmd::ChrLoad},
    {"@chr_change", M::kEqual, cmd::ChrChange},
    {"@chr_slide_in", M::kEqual, cmd::ChrSlideIn},
    {"@chr_slide_out", M::kEqual, cmd::ChrSlideOut},
    {"@chr_turn", M::kEqual, cmd::ChrTurn},
    {"@chr_move", M::kEqual, cmd::ChrMove},
    {"@chr_setpos", M::kEqual, cmd::ChrSetpos},
    {"@chr_show", M::kEqual, cmd::ChrShow},
    {"@chr_hide", M::kEqual, cmd::ChrHide},
    {"@chr_fade_in", M::kEqual, cmd::ChrFadeIn},
    {"@chr_fade_out", M::kEqual, cmd::ChrFadeOut},
    {"@chr_swap_screen", M::kEqual, cmd::ChrSwapScreen},
    {"@chr_shadow", M::kEqual, cmd::ChrShadow},
    {"@shadow", M::kEqual, cmd::Shadow},
    {"@anime_init", M::kEqual, cmd::AnimeInit},
    {"@anime_set", M::kEqual, cmd::AnimeSet},
    {"@anime_start", M::kEqual, cmd::AnimeStart},
    {"@anime_pause", M::kEqual, cmd::AnimePause},
    {"@anime_play", M::kEqual, cmd::AnimePlay},
    {"@anime_stop", M::kEqual, cmd::AnimeStop},
    {"@anime_load", M::kEqual, cmd::AnimeLoad},
    {"@effect_quake", M::kEqual, cmd::EffectQuake},
    {"@effect_white_out", M::kEqual, cmd::EffectWhiteOut},
    {"@effect_white_in", M::kEqual, cmd::EffectWhiteIn},
    {"@effect_black_out", M::kEqual, cmd::EffectBlackOut},
    {"@effect_black_in", M::kEqual, cmd::EffectBlackIn},
    {"@effect_wipe3_out", M::kEqual, cmd::EffectWipe3Out},
    {"@effect_wipe3_in", M::kEqual, cmd::EffectWipe3In},
    {"@effect_page_out", M::kEqual, cmd::EffectPageOut},
    {"@effect_page_in", M::kEqual, cmd::EffectPageIn},
    {"@se_load", M::kEqual, cmd::SeLoad},
    {"@se_play", M::kEqual, cmd::SePlay},
    {"@se_loop", M::kEqual, cmd::SeLoop},
    {"@se_stop", M::kEqual, cmd::SeStop},
    {"@se_volume", M::kEqual, cmd::SeVolume},
    {"@se_fade_out", M::kEqual, cmd::SeFadeOut},
    {"@bgm_play", M::kEqual, cmd::BgmPlay},
    {"@bgm_stop", M::kEqual, cmd::BgmStop},
    {"@load", M::kEqual, cmd::Load},
    {"@jump", M::kEqual, cmd::Jump},
    {"@QUIT_TO_OP", M::kEqual, cmd::QuitToOp},
    {"@SET_COMMENT", M::kEqual, cmd::SetComment},
    {"@movie_load", M::kEqual, cmd::MovieLoad},
    {"@movie_play", M::kEqual, cmd::MoviePlay},
    {"@movie_stop", M::kEqual, cmd::MovieStop},
    {"#if", M::kEqual, cmd::FlagIf},
    {"#endif", M::kEqual, cmd::FlagEndif},
    {"#cg_quit", M::kEqual, cmd::CgQuit},
};

// Compares according to the row's kind of match; all three compare bytes exactly, with no case
// folding.
bool Matches(const CommandRow& row, std::string_view token) {
  switch (row.match) {
    case M::kEqual: return token == row.word;
    // substr stops at the token's end, so a token shorter than the word, such as "if" against
    // "if(", just comes out shorter and compares unequal.
    case M::kPrefix: return token.substr(0, row.word.size()) == row.word;
    // Finds "@text," anywhere, so "@text,5" and any longer token holding it both reach the Text
    // row unless an earlier row took them.
    case M::kContains: return token.find(row.word) != std::string_view::npos;
  }
  // Reached only for a match kind the switch does not list.
  return false;
}

}  // namespace

const CommandRow* FindCommand(std::string_view token) {
  // An empty token returns null without scanning.
  if (token.empty()) return nullptr;
  for (const CommandRow& row : kCommands) {
    // First match wins; when no row matches, the result is null.
    if (Matches(row, token)) return &row;
  }
  return nullptr;
}
