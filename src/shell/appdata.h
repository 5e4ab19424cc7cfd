// The application information file CONFIG\APPDATA.TXT: the title, the log prefix and whether a
// story begun from the title may be saved.
#pragma once

#include <string>

struct AppData {
  std::string appTitle;         // at most 99 bytes
  std::string windowClassName;  // at most 103 bytes
  std::string logPrefix;        // at most 103 bytes
  bool storySave = false;       // "STORY_SAVE ON"
};

extern AppData g_appData;

// Reads CONFIG\APPDATA.TXT from the system package into g_appData.
bool ReadAppData();
