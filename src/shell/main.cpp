/*
 * Runs RunProgram on the arguments after the program name.
 */
#include <string>
#include <vector>

#include "shell/entry.h"

int main(int argc, char** argv) { return RunProgram(std::vector<std::string>(argv + 1, argv + argc)); }
