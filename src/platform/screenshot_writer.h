// Screenshots taken by the player: the frame is copied at once and encoded as PNG on a thread of
// its own, so a frame never waits for the encoder or the disk.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace shots {

class Writer {
 public:
  // `done` is called on the writer's thread with the file written (native path) or, on failure,
  // false and the reason.
  using Done = std::function<void(bool ok, const std::string& pathOrReason)>;

  Writer();
  ~Writer();  // finishes the picture in hand
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Copies `width` × `height` pixels (0xAARRGGBB, top row first) and writes them into the folder
  // `dir` (made when missing) as YYYY-MM-DD_HH-MM-SS.png in local time, with -2, -3, ... when
  // that name is taken. False, and nothing copied, while the previous picture is still written.
  bool Take(const uint32_t* pixels, int width, int height, const std::string& dir, Done done);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  bool busy_ = false, stopping_ = false;
  std::vector<uint32_t> pixels_;  // kept between pictures
  int width_ = 0, height_ = 0;
  std::string dir_;
  std::string stamp_;  // the date and time the key was pressed
  Done done_;
  std::thread thread_;
};

}  // namespace shots
