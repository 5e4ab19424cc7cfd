// The program's command line: the game's own switches (-window, -full, -low_movie, found
// anywhere in the text) and the options for running on Linux and in tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Screenshot {
  int64_t frame = 0;  // 1 is the first frame
  std::string path;   // native path of the PNG
};

struct RunOptions {
  std::string commandLine;  // every argument that is not one of ours, joined by blanks
  bool headless = false;
  uint32_t fixedStepMs = 0;  // 0: real time
  std::optional<uint32_t> seed;
  int64_t frames = 0;        // 0: until the window is closed
  std::string inputFile;
  std::optional<uint32_t> monkeySeed;  // random input for soak tests
  std::vector<Screenshot> shots;
  std::string logFile;
  bool logStdout = false;
  std::string gameDir;
  std::string userDir;
  std::string audioOut;   // WAV file recording everything mixed
  bool audioFloat = false;  // record 32-bit float samples instead of 16-bit
  std::string speechLog;   // every utterance read aloud, one UTF-8 line each
  bool help = false;        // --help, -h: print the usage and end
  bool version = false;     // --version: print the version and end
  bool author = false;      // loose files before the packages, F5 reloads the script
};

// Parses the arguments after the program name. On a malformed option, nothing and `error` says why.
std::optional<RunOptions> ParseOptions(const std::vector<std::string>& args, std::string* error);

// The usage line for errors, and the whole help for --help.
const char* UsageText();
const char* HelpText();
// "velkor " and the version.
const char* VersionText();

// Makes the paths of the options that name files or folders (--input, --shot, --user-dir,
// --log-file, --audio-out) absolute from `startFolder`, the folder the program was started in.
void AnchorPaths(RunOptions& options, const std::string& startFolder);
