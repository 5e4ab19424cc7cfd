// A copy of the built demo game in a scratch folder, and the real program run on it headless
// with a fixed step.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../unit/test_support.h"
#include "core/systemdata.h"

namespace testing_support {

inline const std::string kVelkor = std::string(VELKOR_BIN_DIR) + "/velkor";

class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& e : std::filesystem::directory_iterator(VELKOR_GAME_DIR)) {
      std::filesystem::copy(e.path(), std::filesystem::path(game_.path()) / e.path().filename(), std::filesystem::copy_options::recursive);
    }
    std::filesystem::remove(game_ / "system.dat");
  }

  // Runs the program in the game copy; returns its exit code.
  int Run(const std::string& args, std::string* out = nullptr) {
    std::string cmd = "cd '" + game_.path() + "' && '" + kVelkor + "' --headless --fixed-step 16 " + args + " 2>&1";
    return RunCommand(cmd, out);
  }

  std::string InputFile(const std::string& text) {
    std::string path = game_ / "input.txt";
    WriteBytes(path, text);
    return path;
  }

  // Puts scripts (UTF-8 with LF line ends, stored as the engine reads them) into the copy's
  // system package under SCP\, beside or over the demo's own.
  void UseScripts(const std::vector<std::pair<std::string, std::string>>& scripts) {
    const std::string bin = std::string(VELKOR_BIN_DIR) + "/pkdtool";
    const std::string tree = game_ / "system-tree";
    ASSERT_EQ(RunCommand("'" + bin + "' unpack '" + (game_ / "system.pkd") + "' '" + tree + "'"), 0);
    for (const auto& [name, text] : scripts) {
      std::string bytes;
      for (char c : Sjis(text)) {
        if (c == '\n') bytes += '\r';
        bytes += c;
      }
      std::filesystem::create_directories(tree + "/SCP");
      WriteBytes(tree + "/SCP/" + name, bytes);
    }
    ASSERT_EQ(RunCommand("'" + bin + "' pack '" + (game_ / "system.pkd") + "' '" + tree + "'"), 0);
  }

  SYSTEMDATA SystemDat() {
    SYSTEMDATA d{};
    std::string bytes = ReadBytes(game_ / "system.dat");
    EXPECT_EQ(bytes.size(), sizeof d);
    std::memcpy(&d, bytes.data(), std::min(bytes.size(), sizeof d));
    return d;
  }

  TempDir game_;
};

}  // namespace testing_support
