// What each command word takes: the comma-separated fields of its one argument token, or a
// block of its own. The words are the engine's (script/commandtable.h finds them); this table
// only describes their arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lint {

// One field of an argument token.
enum class Field : uint8_t {
  kSlot,       // A, B or C
  kSlots,      // A, B, C, AB, AC, BC or ABC
  kSide,       // top, bottom, left, right
  kScroll,     // up, down, left, right
  kQuake,      // ver, hor
  kPosition,   // 0..4
  kMs,         // a duration, not negative
  kNumber,     // any decimal number
  kCount,      // a decimal number, not negative
  kLevel,      // 0..100
  kChannel,    // 0..7
  kOnOff,      // on, off
  kShowHide,   // show, hide
  kFile,       // a file name (may hold commas)
  kAnimeEntry, // 0..31
  kPattern,    // 0..3, the four pictures of an animation
  kOmoide,     // 1..20
  kAny,        // any token
  kScript,     // a script name for @load
  kStage,      // a stage file name for @CALL_VELKOR
  kLabel,      // *label
};

// Words that read more than one argument token.
enum class Block : uint8_t { kNone, kCondition, kVariable, kText, kDefText, kSelect, kBattleSelect, kFlagIf, kFlagEndif };

// Where a file argument is looked for in the game.
enum class Resource : uint8_t { kNone, kBg, kChr, kFont, kSe, kBgm, kMovie };

struct Shape {
  std::string_view word;
  Block block = Block::kNone;
  // The fields of the argument token; none means the word takes no argument.
  Field fields[4] = {};
  uint8_t fieldCount = 0;
  Resource resource = Resource::kNone;
};

// The shape of a command word as the engine's table spells it (for example "@text," or "$"),
// or null.
const Shape* FindShape(std::string_view word);

// The words of the table, in order, for tests that hold it against the engine's.
const Shape* Shapes(std::size_t& count);

// How a field is written in messages: "SLOT", "position", "ms", ...
std::string_view FieldName(Field field);

}  // namespace lint
