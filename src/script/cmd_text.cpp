// The text window's words: messages, the name table, the window's show and hide.
#include "script/commandtable.h"

using Flow = CINTERPRETER::Flow;

namespace cmd {

Flow TextwindowFast(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow TextwindowFx1(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow TextwindowFx2(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow Textwindow(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow TextCls(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow DefText(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow FontLoad(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow Text(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow CharnameWindow(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow TextClear(CINTERPRETER&, std::string_view) { return Flow::kNext; }

}  // namespace cmd
