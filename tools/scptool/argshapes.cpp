/*
 * Holds the constant table that tells the linter what each engine command word takes, and answers
 * lookups into it. Each entry is built at compile time either by Args, for a word with a single
 * comma-separated argument token and possibly a resource kind for its file field, or by Blk, for a
 * word the linter parses as a block of its own. FindShape scans the table for an exact spelling,
 * Shapes hands out the whole array so tests can compare it with the engine's table, and FieldName
 * gives each field its form in messages.
 */
#include "argshapes.h"

#include <initializer_list>
#include <iterator>

namespace lint {

namespace {

using F = Field;

// Copies the fields in order into Shape's fixed array of four; every entry below lists at most
// four fields, and a word with an empty list keeps fieldCount 0 and takes no argument.
constexpr Shape Args(std::string_view word, std::initializer_list<Field> fields, Resource resource = Resource::kNone) {
  Shape s;
  s.word = word;
  for (Field f : fields) s.fields[s.fieldCount++] = f;
  s.resource = resource;
  return s;
}

// Leaves no fields and no resource: the linter sends block words to their own parsers by `block`
// alone and never reads an argument token for them.
constexpr Shape Blk(std::string_view word, Block block) {
  Shape s;
  s.word = word;
  s.block = block;
  return s;
}

// In the order of the engine's table.
constexpr Shape kShapes[] = {
    Args("@CALL_VELKOR", {F::kStage}),
    Blk("if(", Block::kCondition),
    Blk("$", Block::kVariable),
    Args("@rollback_off", {}),
    Args("@rollback_on", {}),
    Args("@ending_start", {}),
    Args("@exit", {}),
    Args("@textwindow_fast", {F::kShowHide}),
    Args("@textwindow_fx1", {F::kShowHide}),
    Args("@textwindow_fx2", {F::kShowHide}),
    Args("@textwindow", {F::kShowHide}),
    Args("@text_cls", {}),
    Blk("@def_text", Block::kDefText),
    Args("@font_load", {F::kFile}, Resource::kFont),
    Blk("@text,", Block::kText),
    Args("@charname_window", {F::kShowHide}),
    Args("@text_clear", {}),
    Args("@OMOIDE_FLAG_SET", {F::kOmoide}),
    Args("@keywait", {}),
    Args("@wait", {F::kMs}),
    Blk("@select", Block::kSelect),
    Blk("@battle_select", Block::kBattleSelect),
    Args("@bg_load", {F::kFile}, Resource::kBg),
    Args("@bg_change", {F::kMs}),
    Args("@bg_scroll", {F::kScroll, F::kMs}),
    Args("@bg_sync", {}),
    Args("@bg_wipe3", {F::kMs}),
    Args("@bg_raster", {F::kNumber, F::kNumber, F::kMs, F::kNumber}),
    Args("@chr_raster", {F::kNumber, F::kNumber, F::kMs, F::kNumber}),
    Args("@all_raster", {F::kNumber, F::kNumber, F::kMs, F::kNumber}),
    Args("@chr_load", {F::kSlot, F::kFile}, Resource::kChr),
    Args("@chr_change", {F::kSlot, F::kMs}),
    Args("@chr_slide_in", {F::kSlot, F::kSide, F::kPosition, F::kMs}),
    Args("@chr_slide_out", {F::kSlot, F::kSide, F::kMs}),
    Args("@chr_turn", {F::kSlots, F::kMs}),
    Args("@chr_move", {F::kSlot, F::kPosition, F::kMs}),
    Args("@chr_setpos", {F::kSlot, F::kPosition}),
    Args("@chr_show", {F::kSlot}),
    Args("@chr_hide", {F::kSlot}),
    Args("@chr_fade_in", {F::kSlots, F::kMs}),
    Args("@chr_fade_out", {F::kSlots, F::kMs}),
    Args("@chr_swap_screen", {F::kSlot}),
    Args("@chr_shadow", {F::kSlot, F::kOnOff}),
    Args("@shadow", {F::kAny}),
    Args("@anime_init", {}),
    Args("@anime_set", {F::kAnimeEntry, F::kNumber, F::kMs}),
    Args("@anime_start", {}),
    Args("@anime_pause", {}),
    Args("@anime_play", {}),
    Args("@anime_stop", {}),
    Args("@anime_load", {F::kPattern, F::kFile}, Resource::kChr),
    Args("@effect_quake", {F::kQuake, F::kMs}),
    Args("@effect_white_out", {F::kMs}),
    Args("@effect_white_in", {F::kMs}),
    Args("@effect_black_out", {F::kMs}),
    Args("@effect_black_in", {F::kMs}),
    Args("@effect_wipe3_out", {F::kMs}),
    Args("@effect_wipe3_in", {F::kMs}),
    Args("@effect_page_out", {F::kMs}),
    Args("@effect_page_in", {F::kMs}),
    Args("@se_load", {F::kChannel, F::kFile}, Resource::kSe),
    Args("@se_play", {F::kChannel}),
    Args("@se_loop", {F::kChannel}),
    Args("@se_stop", {F::kChannel}),
    Args("@se_volume", {F::kChannel, F::kLevel}),
    Args("@se_fade_out", {F::kChannel, F::kMs}),
    Args("@bgm_play", {F::kFile}, Resource::kBgm),
    Args("@bgm_stop", {F::kCount}),
    Args("@load", {F::kScript}),
    Args("@jump", {F::kLabel}),
    Args("@QUIT_TO_OP", {}),
    Args("@SET_COMMENT", {F::kAny}),
    Args("@movie_load", {F::kFile}, Resource::kMovie),
    Args("@movie_play", {}),
    Args("@movie_stop", {}),
    Blk("#if", Block::kFlagIf),
    Blk("#endif", Block::kFlagEndif),
    Args("#cg_quit", {}),
};

}  // namespace

// A linear search with exact, case-sensitive comparison; the first match wins. The pointer
// returned is into the static table and stays valid for the program's life.
const Shape* FindShape(std::string_view word) {
  for (const Shape& s : kShapes) {
    if (s.word == word) return &s;
  }
  return nullptr;
}

// Returns the array itself, with its length through `count`, in table order.
const Shape* Shapes(std::size_t& count) {
  count = std::size(kShapes);
  return kShapes;
}

std::string_view FieldName(Field field) {
  switch (field) {
    case F::kSlot: return "SLOT";
    case F::kSlots: return "SLOTS";
    case F::kSide: return "top|bottom|left|right";
    case F::kScroll: return "up|down|left|right";
    case F::kQuake: return "ver|hor";
    case F::kPosition: return "position";
    case F::kMs: return "ms";
    case F::kNumber: return "number";
    // kCount is shown as "number" like kNumber, so the message does not tell the non-negative
    // field from the signed one.
    case F::kCount: return "number";
    case F::kLevel: return "volume";
    case F::kChannel: return "channel";
    case F::kOnOff: return "on|off";
    case F::kShowHide: return "show|hide";
    case F::kFile: return "file";
    case F::kAnimeEntry: return "entry";
    case F::kPattern: return "pattern";
    case F::kOmoide: return "flag";
    case F::kAny: return "text";
    case F::kScript: return "script";
    case F::kStage: return "stage";
    case F::kLabel: return "*label";
  }
  // Reached only for a value outside the enumeration, since every enumerator has a case above.
  return "?";
}

}  // namespace lint
