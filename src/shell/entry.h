// The program's entry routine: start-up, the frame loop and shutdown.
#pragma once

#include <string>
#include <vector>

// Runs the game with the arguments after the program name; returns the exit code.
int RunProgram(const std::vector<std::string>& args);
