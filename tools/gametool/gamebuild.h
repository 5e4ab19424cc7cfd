// gametool build: turns a game's source tree into the folder the engine runs.
//
// SRC/packages/<name>/ becomes OUT/<name>.pkd; everything else in SRC is copied into OUT. Text
// files (.scp, .txt, .conf) are converted from UTF-8 to CP932 with CR LF on the way. Files of
// OUT are rewritten only when their contents change, and each through a temporary file, so an
// interrupted build never leaves a damaged package. Names starting with '.' are left out.
#pragma once

#include <string>

namespace gametool {

struct BuildOptions {
  bool lint = true;  // check the result as scptool lint --game does
};

// 0 when the game was built (lint warnings allowed), 1 when a file could not be converted,
// read or written, or lint found errors. Messages go to standard error, lint's to standard
// output.
int BuildGame(const std::string& src, const std::string& out, const BuildOptions& options);

}  // namespace gametool
