// The application information file CONFIG\APPDATA.TXT: the title and the log prefix.
#pragma once

#include <string>

struct AppData {
  std::string appTitle;         // at most 99 bytes
  std::string windowClassName;  // at most 103 bytes
  std::string logPrefix;        // at most 103 bytes
};

extern AppData g_appData;

// Reads CONFIG\APPDATA.TXT from the system package into g_appData.
bool ReadAppData();
