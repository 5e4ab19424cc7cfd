// The application information file CONFIG\APPDATA.TXT: the title, the log prefix, whether a
// story begun from the title may be saved and whether the title offers continue and the galleries.
#pragma once

#include <string>
#include <string_view>

struct AppData {
  std::string appTitle;         // at most 99 bytes
  std::string windowClassName;  // at most 103 bytes
  std::string logPrefix;        // at most 103 bytes
  bool storySave = false;       // "STORY_SAVE ON"
  bool titleMenu = false;       // "TITLE_MENU ON"
};

extern AppData g_appData;

// The value of an on/off switch: ON, on or 1 turn it on; anything else leaves it off.
bool SwitchOn(std::string_view value);

// Reads CONFIG\APPDATA.TXT from the system package into g_appData.
bool ReadAppData();
