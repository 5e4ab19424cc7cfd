// Author mode (--author): loose files before the packages, and F5 to reload the running script
// and take the story back to the start of the message shown, with the stage as it was then.
#pragma once

#include <string_view>

class CFONT;
class CINTERPRETER;

namespace author {

void Enable();
bool Enabled();

// F5 was pressed in author mode (the key is taken).
bool ReloadRequested();

// Reads the running script again and restarts its message shown: the same message by count in
// the file as it is now, with the stage, music and variables of that message's save point.
// False (with a log line) when nothing could be reloaded.
bool ReloadScript(CINTERPRETER& in);

// A script log line: one that reports an error the story cannot get past (a missing script or
// label) is kept for the screen until the next successful reload.
void NoteLog(std::string_view script, int line, std::string_view text);

// Draws the kept error on one line at the top of the screen, in author mode only.
void DrawError(CFONT& font);

}  // namespace author
