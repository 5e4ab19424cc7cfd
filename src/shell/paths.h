// Where the program's own files live. On Linux the program folder and the working folder are
// both the game folder; the files the program writes may be sent elsewhere (--user-dir).
#pragma once

#include <string>

// Native folder for the files the program writes, with a trailing '/' ("" is the game folder).
std::string GetProgramDir();
// The same folder; system.dat lives here.
std::string GetWorkDir();
// Sets the folder returned by GetProgramDir and GetWorkDir ("" for the game folder).
void SetUserDir(const std::string& nativeDir);
