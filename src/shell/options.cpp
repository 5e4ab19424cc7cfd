/*
 * Reads the command line into RunOptions, supplies the usage, help and version texts, and ties
 * path options to the start folder. ParseOptions takes the arguments left to right and stops at
 * the first bad one with a message. Words that do not start with "--" are joined into commandLine,
 * where the game's own switches are looked for later. AnchorPaths runs on the result before the
 * program changes folder, because paths are taken from where it started.
 */
#include "shell/options.h"

#include <charconv>

#include "platform/process_paths.h"

namespace {

// The whole word has to be consumed and from_chars takes no '+', so "+3" and "" fail; for unsigned
// T, "-1" fails too.
template <typename T>
bool ParseNumber(const std::string& s, T* out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

#ifndef VELKOR_VERSION
// Set at build time; without it the version text says unknown.
#define VELKOR_VERSION "unknown"
#endif

const char* UsageText() {
  return "usage: velkor [-window] [-full] [-low_movie] [-gallery NAME] [--game-dir DIR] [--user-dir DIR]\n"
         "              [--headless] [--fixed-step MS] [--seed N] [--frames N] [--input FILE]\n"
         "              [--monkey SEED] [--author]\n"
         "              [--shot FRAME:PATH]... [--log-file PATH] [--log-stdout]\n"
         "              [--audio-out FILE.wav] [--audio-float] [--speech-log FILE]\n"
         "              [--help] [--version]\n";
}

const char* HelpText() {
  return "usage: velkor [OPTION]...\n"
         "Plays the game in the current folder (the folder holding system.pkd); without one, the\n"
         "installed demo game.\n"
         "\n"
         "The game's own switches:\n"
         "  -window             play in a window (kept in the settings)\n"
         "  -full               play full screen (kept in the settings)\n"
         "  -low_movie          play the story's movies at the lower quality (kept in the settings)\n"
         "  -gallery NAME       the title opens a gallery: cg, omoide, movie or sound\n"
         "\n"
         "For game authors:\n"
         "  --author            read loose files before the packages; F5 reloads the script\n"
         "\n"
         "Folders:\n"
         "  --game-dir DIR      play the game in DIR\n"
         "  --user-dir DIR      write settings, saves and the log dump into DIR\n"
         "\n"
         "Runs without a screen, for tests:\n"
         "  --headless          no window and no sound card\n"
         "  --fixed-step MS     a virtual clock that moves MS milliseconds (1 to 1000) a frame\n"
         "  --seed N            seed of the random numbers\n"
         "  --frames N          end after N frames\n"
         "  --input FILE        replay the timed input events of FILE\n"
         "  --monkey SEED       random input, for soak runs\n"
         "  --shot FRAME:PATH   write frame FRAME as a PNG picture (may be given again)\n"
         "  --log-file PATH     write the log (UTF-8) at the end\n"
         "  --log-stdout        print the log as it is written\n"
         "  --audio-out FILE    record the mixed sound into a WAV file\n"
         "  --audio-float       record 32-bit float samples instead of 16-bit\n"
         "  --speech-log FILE   write every text read aloud into FILE, one line each\n"
         "\n"
         "  -h, --help          print this help and end\n"
         "  --version           print the version and end\n"
         "\n"
         "Paths given to options are taken from the folder the program was started in.\n";
}

const char* VersionText() { return "velkor " VELKOR_VERSION "\n"; }

// gameDir is not in the list: RunProgram enters it before any folder change, so it is already
// taken from the start folder.
void AnchorPaths(RunOptions& o, const std::string& startFolder) {
  for (std::string* path : {&o.inputFile, &o.userDir, &o.logFile, &o.audioOut, &o.speechLog}) *path = fs::FromFolder(startFolder, *path);
  for (Screenshot& shot : o.shots) shot.path = fs::FromFolder(startFolder, shot.path);
}

std::optional<RunOptions> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  RunOptions o;
  auto fail = [&](const std::string& why) -> std::optional<RunOptions> {
    if (error) *error = why;
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Consumes the next argument by advancing i, so that word is never read again as an option; at
    // the end of the list it returns false.
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) return false;
      *out = args[++i];
      return true;
    };
    std::string v;
    // These only set flags; RunProgram acts on them after parsing, so "--help --bogus" still fails
    // with exit code 2.
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--author") {
      o.author = true;
    } else if (a == "--log-stdout") {
      o.logStdout = true;
    } else if (a == "--audio-float") {
      o.audioFloat = true;
    } else if (a == "--audio-out") {
      // An empty name is refused here, unlike with --input, --log-file and the folder options.
      if (!value(&o.audioOut) || o.audioOut.empty()) return fail("--audio-out takes a file");
    } else if (a == "--speech-log") {
      if (!value(&o.speechLog) || o.speechLog.empty()) return fail("--speech-log takes a file");
    } else if (a == "--fixed-step") {
      // 0 is refused because a fixedStepMs of 0 means real time to the caller: vsync on and no
      // virtual clock.
      if (!value(&v) || !ParseNumber(v, &o.fixedStepMs) || o.fixedStepMs == 0 || o.fixedStepMs > 1000) {
        return fail("--fixed-step takes a number of milliseconds from 1 to 1000");
      }
    } else if (a == "--seed") {
      uint32_t seed = 0;
      // seed is uint32_t, so "-1" or "4294967296" fail.
      if (!value(&v) || !ParseNumber(v, &seed)) return fail("--seed takes a whole number");
      o.seed = seed;
    } else if (a == "--frames") {
      // RunLoop ends once its frame count passes this number.
      if (!value(&v) || !ParseNumber(v, &o.frames) || o.frames <= 0) return fail("--frames takes a positive number");
    } else if (a == "--monkey") {
      uint32_t seed = 0;
      if (!value(&v) || !ParseNumber(v, &seed)) return fail("--monkey takes a whole number");
      o.monkeySeed = seed;
    } else if (a == "--input") {
      if (!value(&o.inputFile)) return fail("--input takes a file");
    } else if (a == "--shot") {
      if (!value(&v)) return fail("--shot takes FRAME:PATH");
      // Splits at the first colon, so the path may hold more: "30:a:b.png" gives frame 30 and the
      // path a:b.png.
      auto colon = v.find(':');
      Screenshot s;
      if (colon == std::string::npos || !ParseNumber(v.substr(0, colon), &s.frame) || s.frame <= 0 ||
          colon + 1 == v.size()) {
        return fail("--shot takes FRAME:PATH with a frame from 1 on");
      }
      s.path = v.substr(colon + 1);
      o.shots.push_back(std::move(s));
    } else if (a == "--log-file") {
      if (!value(&o.logFile)) return fail("--log-file takes a path");
    } else if (a == "--game-dir") {
      if (!value(&o.gameDir)) return fail("--game-dir takes a folder");
    } else if (a == "--user-dir") {
      if (!value(&o.userDir)) return fail("--user-dir takes a folder");
    } else if (a.rfind("--", 0) == 0) {
      return fail("unknown option " + a);
    } else {
      // Single spaces between words: "-gallery" and "cg" become "-gallery cg", the shape that the
      // "-gallery " search in InitInstance expects.
      if (!o.commandLine.empty()) o.commandLine += ' ';
      o.commandLine += a;
    }
  }
  return o;
}
