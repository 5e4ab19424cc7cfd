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
#include "platform/png.h"

namespace testing_support {

inline const std::string kVelkor = std::string(VELKOR_BIN_DIR) + "/velkor";

struct Rgb {
  int r, g, b;
};

// A screenshot the program wrote, decoded once for many probes.
struct Shot {
  explicit Shot(const std::string& path) {
    EXPECT_EQ(img::DecodePngFile(path, img::PngWant::kColor8, image), img::PngStatus::kOk) << path;
  }
  // The colour at (x, y); (−1, −1, −1) outside the picture or when it could not be read.
  Rgb At(int x, int y) const {
    if (image.rows.empty() || x < 0 || y < 0 || x >= image.width || y >= image.height) return {-1, -1, -1};
    const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * image.channels;
    return {image.rows[i], image.rows[i + 1], image.rows[i + 2]};
  }
  img::PngImage image;
};

inline Rgb ShotPixel(const std::string& path, int x, int y) { return Shot(path).At(x, y); }

inline ::testing::AssertionResult NearRgb(Rgb got, Rgb want, int tolerance) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", "
                                       << want.g << ", " << want.b << ")";
}

class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& e : std::filesystem::directory_iterator(VELKOR_GAME_DIR)) {
      std::filesystem::copy(e.path(), std::filesystem::path(game_.path()) / e.path().filename(), std::filesystem::copy_options::recursive);
    }
    // What a run by hand left in the built game is not this test's.
    for (const char* leftover : {"system.dat", "SAVE", "text.dat", "data.dat"}) std::filesystem::remove_all(game_ / leftover);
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
  void UseScripts(const std::vector<std::pair<std::string, std::string>>& scripts) { UseTexts("SCP", scripts); }

  // The same for text files of any folder of the system package (stage files: "STAGEDATA").
  void UseTexts(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files) {
    const std::string bin = std::string(VELKOR_BIN_DIR) + "/pkdtool";
    const std::string tree = game_ / "system-tree";
    ASSERT_EQ(RunCommand("'" + bin + "' unpack '" + (game_ / "system.pkd") + "' '" + tree + "'"), 0);
    for (const auto& [name, text] : files) {
      std::string bytes;
      for (char c : Sjis(text)) {
        if (c == '\n') bytes += '\r';
        bytes += c;
      }
      std::filesystem::create_directories(tree + "/" + folder);
      WriteBytes(tree + "/" + folder + "/" + name, bytes);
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
