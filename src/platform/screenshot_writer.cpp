/*
 * Take copies a frame under the mutex and wakes the single worker thread started in the
 * constructor; Run then writes that frame as a PNG and clears busy_. busy_ is a one-picture
 * handshake between the two. The destructor sets stopping_ and joins the thread, which first
 * finishes any picture it holds.
 */
#include "platform/screenshot_writer.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "platform/file.h"
#include "platform/png.h"

namespace shots {

Writer::Writer() { thread_ = std::thread([this] { Run(); }); }

Writer::~Writer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool Writer::Take(const uint32_t* pixels, int width, int height, const std::string& dir, Done done) {
  if (!pixels || width <= 0 || height <= 0) return false;
  // The stamp is taken at the moment of the call, before the lock, so it records when the picture
  // was asked for.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[80];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Refusing while busy_ is set means pixels_ and the other fields never change while Run reads
    // them without the lock.
    if (busy_) return false;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    pixels_.assign(pixels, pixels + n);
    width_ = width;
    height_ = height;
    dir_ = dir;
    stamp_ = stamp;
    done_ = std::move(done);
    busy_ = true;
  }
  wake_.notify_one();
  return true;
}

void Writer::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || busy_; });
    // When stopping with busy_ still set, the loop writes the picture before it can return.
    if (!busy_) return;  // stopping with nothing in hand
    // The picture is ours until busy_ is cleared; Take refuses meanwhile.
    lock.unlock();
    bool ok = false;
    std::string result;
    if (!fs::MakeDirs(dir_)) {
      result = "the folder " + dir_ + " cannot be made";
    } else {
      std::string path = fs::Join(dir_, stamp_ + ".png");
      // Tries the suffixes -2 through -999; the search stops at -999 whether or not that name is
      // free.
      for (int n = 2; fs::Exists(path) && n < 1000; ++n) path = fs::Join(dir_, stamp_ + "-" + std::to_string(n) + ".png");
      ok = img::WritePng(path, pixels_.data(), width_, height_, false);
      result = ok ? path : path + " cannot be written";
    }
    // done runs without the lock, so a Take made from it returns false because busy_ is still set.
    if (done_) done_(ok, result);
    lock.lock();
    busy_ = false;
    done_ = nullptr;
  }
}

}  // namespace shots
