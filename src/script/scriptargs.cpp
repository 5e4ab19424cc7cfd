/*
 * Parses numeric command arguments and writes argument errors to the script log, naming the script
 * by its short name and the current line.
 */
#include "script/scriptargs.h"

#include <algorithm>
#include <string>

#include "core/clog.h"
#include "core/jtext.h"
#include "script/interpreter.h"

namespace args {

namespace {

// The script's name as the error lines show it: "SCP\a01.scp" reads "a01".
std::string ShortName(std::string_view name) {
  // Everything up to the last backslash goes, then a trailing lower-case ".scp"; a name that is
  // only ".scp" keeps it, since the size must exceed 4.
  if (std::size_t slash = name.rfind('\\'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name.size() > 4 && name.substr(name.size() - 4) == ".scp") name.remove_suffix(4);
  return std::string(name);
}

void ReportArgument(CINTERPRETER& in, std::string_view command, std::string_view argument, const char* what) {
  std::string line = jtext::Format(jtext::Jp("(%s.SCP)%d行目 : error : '%s %s' :　%s").c_str(),
                                   ShortName(in.script.GetName()).c_str(), in.script.GetLine(),
                                   std::string(command).c_str(), std::string(argument).c_str(), jtext::Jp(what).c_str());
  in.ScriptLog(line);
}

}  // namespace

int32_t Number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // One past INT32_MAX is kept so that a negative number can reach INT32_MIN.
  constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;
  int64_t v = 0;
  // Each step clamps at 2^31, so any number of digits fits in int64: "99999999999" gives
  // 2147483647, while "-2147483648" gives INT32_MIN.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = std::min<int64_t>(v * 10 + (text[i] - '0'), kLimit);
  return static_cast<int32_t>(negative ? -v : std::min<int64_t>(v, INT32_MAX));
}

int32_t Duration(CINTERPRETER& in, std::string_view command, std::string_view argument) {
  int32_t ms = Number(argument);
  // Zero is a valid duration; only a negative one is reported.
  if (ms >= 0) return ms;
  ReportArgument(in, command, argument, "数値が異常です");
  return 0;
}

void ReportBadArgument(CINTERPRETER& in, std::string_view command, std::string_view argument) {
  ReportArgument(in, command, argument, "コマンド引数に問題があります。");
}

}  // namespace args
