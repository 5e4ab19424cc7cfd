// The background layer: two 800 × 600 buffers so a picture can be loaded while the other is shown,
// the cross-fade between them, the three-band wipe and the four scrolls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/ctilepicture.h"
#include "script/stageclock.h"

class CBGLAYER {
 public:
  static constexpr int kWidth = 800, kHeight = 600;
  enum Direction { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };

  bool Create(gfx::Device* device);
  // Ends the change, wipe and scroll where they stand.
  void Stop();

  // Loads and cuts a picture into a buffer: from the system package when the path holds
  // "SYSTEM", else from bg.pkd. The same path again is taken from the cache. A failed load leaves
  // the buffer black. Times of the last call in LastDiskMs and LastVramMs.
  bool SubBGLoadFromPNG(int buffer, std::string_view path);
  // A black buffer that holds no picture.
  void Blank(int buffer);
  // A picture already decoded, under `path` for the cache.
  void SetPicture(int buffer, const CIMAGE& picture, std::string_view path);

  // Shows the hidden buffer: at once below 2 ms, else a cross-fade of ms.
  void Change(int32_t ms);
  // Scrolls the shown picture out towards `direction` while the hidden one follows; the script
  // waits for it.
  void Scroll(int direction, int32_t ms);
  // Marks a running scroll as waited for; false when none runs.
  bool Sync();
  // The three-band wipe to the hidden buffer.
  void Wipe3(int32_t ms);

  // One frame of the running animation.
  void Step(const StageClock& clock);
  // Draws at the quake offset; `shift` (39 values) waves the tile rows, or null.
  void Draw(gfx::Device* device, float dx, float dy, const float* shift);

  bool Busy() const { return changeActive_ || wipeActive_ || scrollActive_; }
  bool WaitedScrollRunning() const { return scrollActive_ && scrollWaited_; }
  bool ChangeRunning() const { return changeActive_; }

  // Forgets which pictures the buffers hold, so the next load of the same name decodes again.
  void ForgetPaths() { path_[0].clear(); path_[1].clear(); }
  int32_t Front() const { return front_; }
  void SetFront(int buffer);
  const std::string& Path(int buffer) const { return path_[buffer & 1]; }
  int32_t Alpha(int buffer) const { return alpha_[buffer & 1]; }
  int32_t LastDiskMs() const { return diskMs_; }
  int32_t LastVramMs() const { return vramMs_; }
  CTILEPICTURE& Picture(int buffer) { return picture_[buffer & 1]; }

 private:
  CTILEPICTURE picture_[2];
  std::string path_[2];
  int32_t front_ = 0;
  int32_t alpha_[2] = {255, 255};
  int32_t diskMs_ = 0, vramMs_ = 0;

  bool changeActive_ = false;
  int32_t changeDuration_ = 0, changeRemaining_ = 0, changeFrom_ = 0;

  bool scrollActive_ = false, scrollWaited_ = false;
  int32_t scrollDirection_ = 0;
  float scrollSpeed_ = 0, scrollOffset_ = 0;

  bool wipeActive_ = false;
  int32_t wipeDuration_ = 0, wipeElapsed_ = 0;
};
