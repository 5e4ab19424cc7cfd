#include "shell/options.h"

#include <charconv>

namespace {

template <typename T>
bool ParseNumber(const std::string& s, T* out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

const char* UsageText() {
  return "usage: velkor [-window] [-full] [-low_movie] [--game-dir DIR] [--user-dir DIR]\n"
         "              [--headless] [--fixed-step MS] [--seed N] [--frames N] [--input FILE]\n"
         "              [--monkey SEED] [--author]\n"
         "              [--shot FRAME:PATH]... [--log-file PATH] [--log-stdout]\n"
         "              [--audio-out FILE.wav] [--audio-float]\n";
}

std::optional<RunOptions> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  RunOptions o;
  auto fail = [&](const std::string& why) -> std::optional<RunOptions> {
    if (error) *error = why;
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) return false;
      *out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--author") {
      o.author = true;
    } else if (a == "--log-stdout") {
      o.logStdout = true;
    } else if (a == "--audio-float") {
      o.audioFloat = true;
    } else if (a == "--audio-out") {
      if (!value(&o.audioOut) || o.audioOut.empty()) return fail("--audio-out takes a file");
    } else if (a == "--fixed-step") {
      if (!value(&v) || !ParseNumber(v, &o.fixedStepMs) || o.fixedStepMs == 0 || o.fixedStepMs > 1000) {
        return fail("--fixed-step takes a number of milliseconds from 1 to 1000");
      }
    } else if (a == "--seed") {
      uint32_t seed = 0;
      if (!value(&v) || !ParseNumber(v, &seed)) return fail("--seed takes a whole number");
      o.seed = seed;
    } else if (a == "--frames") {
      if (!value(&v) || !ParseNumber(v, &o.frames) || o.frames <= 0) return fail("--frames takes a positive number");
    } else if (a == "--monkey") {
      uint32_t seed = 0;
      if (!value(&v) || !ParseNumber(v, &seed)) return fail("--monkey takes a whole number");
      o.monkeySeed = seed;
    } else if (a == "--input") {
      if (!value(&o.inputFile)) return fail("--input takes a file");
    } else if (a == "--shot") {
      if (!value(&v)) return fail("--shot takes FRAME:PATH");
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
      if (!o.commandLine.empty()) o.commandLine += ' ';
      o.commandLine += a;
    }
  }
  return o;
}
