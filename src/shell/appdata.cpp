/*
 * Reads the application settings file token by token into g_appData, taking the token after each
 * known key and cutting the strings to fixed byte lengths.
 */
#include "shell/appdata.h"

#include "platform/encoding.h"
#include "script/cscript.h"
#include "core/clog.h"

AppData g_appData;

namespace {
std::string CutTo(std::string_view s, std::size_t limit) { return std::string(s.substr(0, enc::Cp932CutLength(s, limit))); }
}  // namespace

bool SwitchOn(std::string_view value) { return value == "ON" || value == "on" || value == "1"; }

bool ReadAppData() {
  CSCRIPT script;
  if (!script.Load("CONFIG\\APPDATA.TXT")) {
    g_log.LogMessage(2, enc::Msg("コンフィグファイル CONFIG\\APPDATA.TXT の読み込みに失敗しました"));
    return false;
  }
  for (;;) {
    std::string_view t = script.GetToken();
    // Only the token EOF ends the loop; any other unknown token is passed over alone, so the value
    // of an unknown key is read as a key in turn.
    if (t == "EOF") break;
    if (t == "APP_TITLE") {
      std::string_view v = script.GetToken();
      g_appData.appTitle = CutTo(v, 99);
      g_appData.windowClassName = CutTo(v, 103);
    } else if (t == "LOG_PREFIX") {
      g_appData.logPrefix = CutTo(script.GetToken(), 103);
    } else if (t == "STORY_SAVE") {
      g_appData.storySave = SwitchOn(script.GetToken());
    } else if (t == "TITLE_MENU") {
      g_appData.titleMenu = SwitchOn(script.GetToken());
    }
  }
  return true;
}
