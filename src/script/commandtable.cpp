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
    {"@keywait", M::kEqual, cmd::Keywait},
    {"@wait", M::kEqual, cmd::Wait},
    {"@load", M::kEqual, cmd::Load},
    {"@jump", M::kEqual, cmd::Jump},
    {"@QUIT_TO_OP", M::kEqual, cmd::QuitToOp},
    {"#if", M::kEqual, cmd::FlagIf},
    {"#endif", M::kEqual, cmd::FlagEndif},
    {"#cg_quit", M::kEqual, cmd::CgQuit},
};

bool Matches(const CommandRow& row, std::string_view token) {
  switch (row.match) {
    case M::kEqual: return token == row.word;
    case M::kPrefix: return token.substr(0, row.word.size()) == row.word;
    case M::kContains: return token.find(row.word) != std::string_view::npos;
  }
  return false;
}

}  // namespace

const CommandRow* FindCommand(std::string_view token) {
  if (token.empty()) return nullptr;
  for (const CommandRow& row : kCommands) {
    if (Matches(row, token)) return &row;
  }
  return nullptr;
}
