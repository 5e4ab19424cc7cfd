// Where the program's files live. On Linux the program folder and the working folder are the
// game folder; the files the program writes (settings, flags, progress, saves, the log dump) go
// to the user folder, which is the game folder unless told otherwise (--user-dir).
#pragma once

#include <string>
#include <string_view>

// Native game folder with a trailing '/' ("" is the current folder, where the game runs).
std::string GetProgramDir();
// Native folder for the files the program writes, with a trailing '/' ("" for the game folder).
std::string GetUserDir();
// The folder of system.dat: the user folder.
std::string GetWorkDir();
// Sets the user folder ("" for the game folder).
void SetUserDir(const std::string& nativeDir);
// The folder a game's files get under the user's data folder when the game folder cannot be
// written: its title (UTF-8) made one plain folder name. Separators and control characters
// become '_', leading dots too (never ".", ".." or a hidden folder), and an empty title gives
// "untitled"; any other title is kept as it is.
std::string UserFolderName(std::string_view titleUtf8);
