// Reading command arguments, and the two argument errors every command reports alike.
#pragma once

#include <cstdint>
#include <string_view>

class CINTERPRETER;

namespace args {

// Leading blanks, an optional sign and leading digits, saturated to the int32 range; text
// without digits is 0. Script arguments and stage files read their numbers with it.
int32_t Number(std::string_view text);
// A duration in milliseconds: a negative value is reported and counts as 0.
int32_t Duration(CINTERPRETER& in, std::string_view command, std::string_view argument);
// "… コマンド引数に問題があります。" naming the script, its line, the command and its argument.
void ReportBadArgument(CINTERPRETER& in, std::string_view command, std::string_view argument);

}  // namespace args
