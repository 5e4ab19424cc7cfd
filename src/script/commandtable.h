// The script vocabulary as data: one row per command word, in the order the words are tried,
// with how the word matches a token and the function that carries it out.
#pragma once

#include <string_view>

#include "script/interpreter.h"

struct CommandRow {
  enum class Match { kEqual, kPrefix, kContains };
  std::string_view word;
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
CINTERPRETER::Flow If(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow Variable(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow RollbackOff(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow RollbackOn(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow EndingStart(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow Exit(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow Keywait(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow Wait(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow Load(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow Jump(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow QuitToOp(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow FlagIf(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow FlagEndif(CINTERPRETER& in, std::string_view token);
CINTERPRETER::Flow CgQuit(CINTERPRETER& in, std::string_view token);
}  // namespace cmd
