// The real program, run headless on a copy of the demo game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "../unit/test_support.h"
#include "headless_fixture.h"
#include "adv/cadv.h"
#include "media/cimage.h"
#include "media/cpack.h"
#include "platform/png.h"
#include "core/systemdata.h"

using namespace testing_support;
namespace stdfs = std::filesystem;

namespace {

// The demo's title picture as the package holds it (empty when it cannot be read).
img::PngImage TitlePicture(const std::string& package) {
  img::PngImage picture;
  CPACK system;
  EXPECT_TRUE(system.OpenFile(package));
  const auto png = system.ReadAll("SYSTEM\\TITLE\\title.png");
  EXPECT_TRUE(png.has_value());
  if (png) {
    EXPECT_EQ(img::DecodePng(png->data(), png->size() - 1, img::PngWant::kColor8, picture), img::PngStatus::kOk);
  }
  return picture;
}


TEST_F(Headless, StartsWritesDefaultsAndLogs) {
  std::string out;
  ASSERT_EQ(Run("--frames 5 --log-file log.txt", &out), 0) << out;
  SYSTEMDATA d = SystemDat();
  EXPECT_EQ(d.windowed, 1);
  EXPECT_EQ(d.textSpeed, 5);
  EXPECT_EQ(d.autoSpeed, 3);
  EXPECT_EQ(d.bgmVolume, 8);
  EXPECT_EQ(d.movieHighQuality, 1);
  EXPECT_EQ(d.configFlag, 1);
  std::string log = ReadBytes(game_ / "log.txt");
  EXPECT_NE(log.find("[ : 0] ヴェルコール体験版 Version 1.0 BUILD 1 (2008/03/09)を起動しました。\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[ : 0] フルインストール\n"), std::string::npos);
  EXPECT_NE(log.find("[InitInstance : 0] DirectSound Create\n"), std::string::npos);
  // Without S and W held nothing is dumped.
  for (const auto& e : stdfs::directory_iterator(game_.path())) {
    EXPECT_EQ(e.path().filename().string().rfind("velkor_20", 0), std::string::npos);
  }
}

TEST_F(Headless, SwitchesChangeTheWrittenSettings) {
  struct Case {
    const char* args;
    int storedWindowed;  // -1: no system.dat before the run
    int windowed;
    int highQuality;
  };
  // The stored window byte always follows the current mode, which start-up reads from the file.
  const Case cases[] = {
      {"-low_movie", -1, 1, 0},
      {"-low_movie", 1, 1, 0},
      {"-full", 1, 1, 1},
      {"-window", 0, 0, 1},
      {"x-fullscreen-low_movie-y", 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    stdfs::remove(game_ / "system.dat");
    if (c.storedWindowed >= 0) {
      SYSTEMDATA d{};
      d.windowed = static_cast<uint8_t>(c.storedWindowed);
      d.movieHighQuality = 1;
      d.textSpeed = 7;
      WriteBytes(game_ / "system.dat", std::string(reinterpret_cast<char*>(&d), sizeof d));
    }
    std::string out;
    ASSERT_EQ(Run(std::string("--frames 2 ") + c.args, &out), 0) << out;
    SYSTEMDATA d = SystemDat();
    EXPECT_EQ(d.windowed, c.windowed);
    EXPECT_EQ(d.movieHighQuality, c.highQuality);
    if (c.storedWindowed >= 0) {
      EXPECT_EQ(d.textSpeed, 7);  // the rest of the file is kept
    }
  }
}

TEST_F(Headless, AShortSettingsFileIsReadAsFarAsItGoes) {
  WriteBytes(game_ / "system.dat", std::string("\x01\0\0\0\x02\0\0\0", 8));
  ASSERT_EQ(Run("--frames 2 -low_movie"), 0);
  SYSTEMDATA d = SystemDat();
  EXPECT_EQ(d.textSpeed, 2);
  EXPECT_EQ(d.autoSpeed, 0);  // not in the file and never reset
}

TEST_F(Headless, FailuresAtStartShowTheirMessagesAndExitCodes) {
  struct Case {
    const char* remove;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {"system.pkd", 255, "system.pkd not found. Initialize failed."},
      {"bg.pkd", 0, "bg.pkd not found. Initialize failed."},
      {"thumb.pkd", 0, "thumb.pkd not found. Initialize failed."},
      {"padsetting.txt", 0, "padsetting.txt not found. Initialize failed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remove);
    std::string saved = ReadBytes(game_ / c.remove);
    stdfs::remove(game_ / c.remove);
    std::string out;
    EXPECT_EQ(Run("--frames 2", &out), c.exitCode);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    WriteBytes(game_ / c.remove, saved);
  }
}

TEST_F(Headless, ASecondInstanceEndsQuietly) {
  std::string cmd = "cd '" + game_.path() + "' && '" + kVelkor + "' --headless --fixed-step 16 --frames 100000 >/dev/null 2>&1 &";
  ASSERT_EQ(RunCommand(cmd), 0);
  // Wait until the first holds its lock (it has written its settings by then).
  for (int i = 0; i < 100 && !stdfs::exists(game_ / "system.dat"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::string out;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run("--frames 100000 --log-file second.txt", &out), 0) << out;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(stdfs::exists(game_ / "second.txt"));
  RunCommand("pkill -f -- '--frames 100000' >/dev/null 2>&1");
}

TEST_F(Headless, HoldingSAndWAtExitDumpsTheLog) {
  std::string input = InputFile("2 key S down\n2 key W down\n4 close\n");
  ASSERT_EQ(Run("--input '" + input + "'"), 0);
  int dumps = 0;
  for (const auto& e : stdfs::directory_iterator(game_.path())) {
    std::string name = e.path().filename().string();
    if (name.rfind("velkor_20", 0) == 0 && name.size() == std::strlen("velkor_20261211.log")) {
      ++dumps;
      std::string text = ReadBytes(e.path().string());
      EXPECT_NE(text.find("\r\n"), std::string::npos);
      EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
    }
  }
  EXPECT_EQ(dumps, 1);
}

TEST_F(Headless, AltReturnSwitchesTheScreenModeAndRecordsIt) {
  // Holding the chord for four frames switches once.
  std::string input = InputFile("3 key LALT down\n3 key RETURN down\n7 key RETURN up\n7 key LALT up\n9 close\n");
  std::string out;
  ASSERT_EQ(Run("--input '" + input + "'", &out), 0) << out;
  EXPECT_EQ(SystemDat().windowed, 0);
  // Three presses with Alt held: full screen, window, full screen.
  stdfs::remove(game_ / "system.dat");
  input = InputFile("3 key RALT down\n3 tap RETURN\n5 tap RETURN\n7 tap RETURN\n9 close\n");
  ASSERT_EQ(Run("--input '" + input + "'", &out), 0) << out;
  EXPECT_EQ(SystemDat().windowed, 0);
}

// The cancel button skips the opening movie; the title picture is then drawn unscaled, exact
// to the pixel everywhere but in the column of menu labels.
TEST_F(Headless, TheTitlePictureIsDrawnPixelExact) {
  std::string input = InputFile("2 tap X\n");
  ASSERT_EQ(Run("--frames 6 --shot 5:shot.png --input '" + input + "'"), 0);
  img::PngImage shot;
  ASSERT_EQ(img::DecodePngFile(game_ / "shot.png", img::PngWant::kColor8, shot), img::PngStatus::kOk);
  const img::PngImage source = TitlePicture(game_ / "system.pkd");
  ASSERT_EQ(shot.width, 800);
  ASSERT_EQ(shot.height, 600);
  ASSERT_EQ(source.width, 800);
  int differing = 0, insideBox = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const int i = y * 800 + x;
      bool same = true;
      for (int c = 0; c < 3; ++c) same = same && shot.rows[i * shot.channels + c] == source.rows[i * source.channels + c];
      const bool inBox = x >= 32 && x < 288 && y >= 224 && y < 440 + 48;
      if (inBox) {
        insideBox += !same;
      } else {
        differing += !same;
      }
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(insideBox, 500) << "no menu labels drawn";
}

// Movies are decoded by a module beside the program. A program copied without it still plays:
// the opening cannot start, so the title shows at once, and the log says why.
TEST_F(Headless, WithoutTheMovieModuleTheTitleShowsAtOnce) {
  stdfs::create_directories(game_ / "alone");
  stdfs::copy_file(kVelkor, game_ / "alone/velkor");
  std::string out;
  const std::string cmd = "cd '" + game_.path() + "' && '" + (game_ / "alone/velkor") +
                          "' --headless --fixed-step 16 --frames 3 --shot 3:shot.png --log-file log.txt 2>&1";
  ASSERT_EQ(RunCommand(cmd, &out), 0) << out;
  EXPECT_NE(ReadBytes(game_ / "log.txt").find("movies cannot be played"), std::string::npos);

  const img::PngImage title = TitlePicture(game_ / "system.pkd");
  ASSERT_FALSE(title.rows.empty());
  const Shot shot(game_ / "shot.png");
  for (const auto& [x, y] : {std::pair{5, 5}, std::pair{400, 100}, std::pair{700, 550}}) {
    const std::size_t i = (static_cast<std::size_t>(y) * title.width + x) * title.channels;
    EXPECT_TRUE(NearRgb(shot.At(x, y), {title.rows[i], title.rows[i + 1], title.rows[i + 2]}, 0)) << x << "," << y;
  }
}

// The opening movie plays first; a fixed step shows the same frames in every run.
TEST_F(Headless, RunsAreRepeatable) {
  ASSERT_EQ(Run("--frames 40 --seed 7 --shot 3:a3.png --shot 37:a37.png"), 0);
  ASSERT_EQ(Run("--frames 40 --seed 7 --shot 3:b3.png --shot 37:b37.png"), 0);
  EXPECT_EQ(ReadBytes(game_ / "a3.png"), ReadBytes(game_ / "b3.png"));
  EXPECT_EQ(ReadBytes(game_ / "a37.png"), ReadBytes(game_ / "b37.png"));
  EXPECT_NE(ReadBytes(game_ / "a3.png"), ReadBytes(game_ / "a37.png")) << "the movie does not move";
}

// Without a device the frame loop drives the mixer: the recording holds exactly the run's
// virtual time, 10 frames of 16 ms at 48 kHz stereo.
TEST_F(Headless, RecordsExactlyTheRunsTimeOfSound) {
  ASSERT_EQ(Run("--frames 10 --audio-out out.wav"), 0);
  const std::string wav = ReadBytes(game_ / "out.wav");
  EXPECT_EQ(wav.size(), 44u + 10 * 16 * 48 * 4);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(36, 4), "data");
}

TEST_F(Headless, BadOptionsAndInputFilesAreRefused) {
  const char* cases[] = {"--frames", "--fixed-step 0", "--shot nope", "--bogus", "--input missing.txt", "--audio-out"};
  for (const char* args : cases) {
    std::string out;
    EXPECT_EQ(Run(args, &out), 2) << args;
    EXPECT_NE(out.find("velkor:"), std::string::npos) << out;
  }
  std::string input = InputFile("3 key NOSUCHKEY down\n");
  std::string out;
  EXPECT_EQ(Run("--input '" + input + "'", &out), 2);
  EXPECT_NE(out.find("line 1"), std::string::npos) << out;
}

}  // namespace
