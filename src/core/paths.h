// Where the program's files live. On Linux the program folder and the working folder are the
// game folder; the files the program writes (settings, flags, progress, saves, the log dump) go
// to the user folder, which is the game folder unless told otherwise (--user-dir).
#pragma once

#include <string>

// Native game folder with a trailing '/' ("" is the current folder, where the game runs).
std::string GetProgramDir();
// Native folder for the files the program writes, with a trailing '/' ("" for the game folder).
std::string GetUserDir();
// The folder of system.dat: the user folder.
std::string GetWorkDir();
// Sets the user folder ("" for the game folder).
void SetUserDir(const std::string& nativeDir);
