// gametool: starts a game's source tree and builds the game folder the engine runs from it.
#include <cstdio>
#include <cstring>
#include <string>

#include "gamebuild.h"
#include "starter.h"

namespace {

// Printed for any command line that main does not recognise.
constexpr const char* kUsage =
    "usage: gametool new DIR                 write a small playable game's sources into DIR\n"
    "       gametool build [--no-lint] SRC OUT\n"
    "                                        make the game folder OUT from the sources in SRC:\n"
    "                                        SRC/packages/<name>/ becomes OUT/<name>.pkd, the rest\n"
    "                                        is copied; .scp, .txt and .conf go from UTF-8 to\n"
    "                                        Shift-JIS with CR LF; then OUT is checked (lint)\n";

// Returns its argument so that main can print the usage and exit in one statement; main passes 2
// for a wrong command line.
int Usage(int code) {
  std::fputs(kUsage, stderr);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "new") == 0) return gametool::NewGame(argv[2]);
  if (argc >= 4 && std::strcmp(argv[1], "build") == 0) {
    gametool::BuildOptions options;
    int i = 2;
    // --no-lint is recognised only straight after build; argc of at least 4 guarantees that
    // argv[2] exists.
    if (std::strcmp(argv[i], "--no-lint") == 0) {
      options.lint = false;
      ++i;
    }
    // Exactly SRC and OUT must remain: "build --no-lint a b" leaves 2 and runs, while "build a b
    // c" leaves 3 and fails.
    if (argc - i != 2) return Usage(2);
    return gametool::BuildGame(argv[i], argv[i + 1], options);
  }
  return Usage(2);
}
