// The game program. For now it opens the game's system package, reads the application
// information and prints the log; the window and the engines come next.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "media/cpack.h"
#include "platform/encoding.h"
#include "shell/appdata.h"
#include "shell/clog.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--game-dir") == 0 && i + 1 < argc) {
      if (::chdir(argv[++i]) != 0) {
        std::fprintf(stderr, "velkor: cannot enter the game folder %s\n", argv[i]);
        return 1;
      }
    }
  }
  int rc = 0;
  if (!g_packSystem.Open("system.pkd")) {
    std::fprintf(stderr, "system.pkd not found. Initialize failed.\n");
    rc = 255;
  } else if (!ReadAppData()) {
    std::fprintf(stderr, "%s\n", enc::Cp932ToUtf8(enc::Msg("アプリケーション初期化情報の取得に失敗しました。")).c_str());
    rc = 255;
  } else {
    g_log.LogMessage(1, g_appData.appTitle + enc::Msg(" Version 1.0 BUILD 1 (2008/03/09)を起動しました。"));
  }
  for (const auto& line : g_log.Lines()) std::fputs(enc::Cp932ToUtf8(line).c_str(), stdout);
  return rc;
}
