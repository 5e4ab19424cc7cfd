/*
 * Manages two background buffers, each a tile picture together with the path it was loaded from,
 * as the front and hidden pictures. Scripts load into a buffer, then start a cross-fade (Change),
 * a scroll or the three-band wipe. Step advances the running transition by the stage clock each
 * frame, Draw renders it, and each transition ends by flipping front_. Every start calls Stop
 * first, so at most one transition runs at a time. alpha_ holds each buffer's opacity and is used
 * mainly during the cross-fade.
 */
#include "script/cbglayer.h"

#include <algorithm>

#include "core/clog.h"
#include "core/jtext.h"
#include "media/cimage.h"
#include "media/cpack.h"
#include "platform/clock.h"

using jtext::Format;
using jtext::Jp;

bool CBGLAYER::Create(gfx::Device* device) {
  bool ok = true;
  // ok is placed after the call, so every picture is still created after one of them fails.
  for (auto& picture : picture_) ok = picture.Create(device, kWidth, kHeight, gfx::Format::XRGB8888) && ok;
  // Both buffers start black with no path, so no load is mistaken for a cache hit.
  Blank(0);
  Blank(1);
  return ok;
}

void CBGLAYER::Stop() {
  changeActive_ = scrollActive_ = scrollWaited_ = wipeActive_ = false;
  alpha_[0] = alpha_[1] = 255;
}

void CBGLAYER::SetFront(int buffer) {
  front_ = buffer & 1;
  alpha_[front_] = 255;
}

void CBGLAYER::Blank(int buffer) {
  buffer &= 1;
  picture_[buffer].Fill(0xFF000000u);
  path_[buffer].clear();
}

void CBGLAYER::SetPicture(int buffer, const CIMAGE& picture, std::string_view path) {
  buffer &= 1;
  if (picture.Width() <= 0) {
    Blank(buffer);
    return;
  }
  picture_[buffer].Load(picture);
  path_[buffer] = path;
}

bool CBGLAYER::SubBGLoadFromPNG(int buffer, std::string_view path) {
  buffer &= 1;
  // A cache hit requires a non-empty path equal to the one stored, and it reports zero load times.
  if (!path.empty() && path == path_[buffer]) {
    g_log.Log(1, "CADV::SubBGLoadFromPNG", 0, "@bg_load PNG load cache.");
    diskMs_ = vramMs_ = 0;
    return true;
  }
  const uint32_t start = sys::NowMs();
  const CPACK& pack = path.find("SYSTEM") != std::string_view::npos ? g_packSystem : g_packBg;
  CIMAGE image;
  const bool decoded = image.LoadPNG(path, pack) == 0 && image.Width() > 0 && image.Height() > 0;
  const uint32_t decodedAt = sys::NowMs();
  if (!decoded) {
    g_log.Log(1, "CADV::SubBGLoadFromPNG", 0,
              Format(Jp("指定されたファイル %s のロードに失敗").c_str(), std::string(path).c_str()));
    // The old picture is gone; black, and no name, so the same path is tried again next time.
    Blank(buffer);
    // The time spent failing to decode is still reported as disk time.
    diskMs_ = static_cast<int32_t>(decodedAt - start);
    vramMs_ = 0;
    return false;
  }
  path_[buffer] = path;
  picture_[buffer].Load(image);
  const uint32_t end = sys::NowMs();
  diskMs_ = static_cast<int32_t>(decodedAt - start);
  vramMs_ = static_cast<int32_t>(end - decodedAt);
  g_log.Log(1, "CADV::SubBGLoadFromPNG", 0, Format("@bg_load load time. %d", static_cast<int32_t>(end - start)));
  return true;
}

void CBGLAYER::Change(int32_t ms) {
  Stop();
  // Durations of 0 or 1 ms, and negative ones, swap the buffers at once without a fade.
  if (ms < 2) {
    SetFront(front_ ^ 1);
    return;
  }
  changeActive_ = true;
  changeDuration_ = changeRemaining_ = ms;
  // changeFrom_ records which buffer was in front, which decides whether buffer 1 fades in or
  // fades out.
  changeFrom_ = front_;
}

void CBGLAYER::Scroll(int direction, int32_t ms) {
  Stop();
  scrollActive_ = scrollWaited_ = true;
  scrollDirection_ = std::clamp(direction, 0, 3);
  // Up and Down travel kHeight and the sideways scrolls travel kWidth. For example, a 1000 ms
  // scroll down moves 600 / 1000 = 0.6 px per ms.
  const float distance = scrollDirection_ <= kDown ? kHeight : kWidth;
  // A scroll of no time ends in its first frame.
  scrollSpeed_ = ms > 0 ? distance / static_cast<float>(ms) : distance;
  scrollOffset_ = 0;
}

bool CBGLAYER::Sync() {
  if (scrollActive_) scrollWaited_ = true;
  return scrollActive_;
}

void CBGLAYER::Wipe3(int32_t ms) {
  Stop();
  wipeActive_ = true;
  wipeDuration_ = std::max(ms, 0);
  wipeElapsed_ = 0;
}

void CBGLAYER::Step(const StageClock& clock) {
  if (changeActive_) {
    // The subtraction is done in 64 bits and floored at 0, so a long frame cannot wrap the
    // remaining time.
    changeRemaining_ = std::max(0, static_cast<int32_t>(std::max<int64_t>(int64_t{changeRemaining_} - clock.Change(), 0)));
    // r runs from 255 down to 0. For example, with a duration of 500 and 250 remaining, r = 127,
    // and fading from buffer 0 gives buffer 1 an alpha of 128. Buffer 0 stays at 255 beneath it.
    const int32_t r = static_cast<int32_t>(int64_t{changeRemaining_} * 255 / changeDuration_);
    alpha_[1] = changeFrom_ == 0 ? 255 - r : r;
    if (changeRemaining_ <= 0) {
      alpha_[1] = changeFrom_ == 0 ? 255 : 0;
      alpha_[0] = 255;
      changeActive_ = false;
      front_ ^= 1;
    }
  }
  if (scrollActive_) {
    const float limit = scrollDirection_ <= kDown ? kHeight : kWidth;
    // A scroll the script waits for runs on the clock's Change time, and any other scroll on its
    // Plain time. A step of kAtOnce or more finishes the scroll at once.
    const int32_t ms = scrollWaited_ ? clock.Change() : clock.Plain();
    scrollOffset_ = ms >= StageClock::kAtOnce ? limit : std::min(limit, scrollOffset_ + static_cast<float>(ms) * scrollSpeed_);
    if (scrollOffset_ >= limit) {
      scrollActive_ = scrollWaited_ = false;
      SetFront(front_ ^ 1);
    }
  }
  if (wipeActive_) {
    // The end is checked before the advance, so the wipe reaches its full duration on one frame
    // and swaps the buffers on the next.
    if (wipeElapsed_ >= wipeDuration_) {
      wipeActive_ = false;
      SetFront(front_ ^ 1);
    } else {
      wipeElapsed_ = Advanced(wipeElapsed_, clock.Plain(), INT32_MAX);
    }
  }
}

void CBGLAYER::Draw(gfx::Device* device, float dx, float dy, const float* shift) {
  auto draw = [&](int buffer, float x, float y, int32_t alpha) {
    if (shift) {
      picture_[buffer].DrawWaved(device, x, y, alpha, shift);
    } else {
      picture_[buffer].Draw(device, x, y, alpha);
    }
  };
  if (wipeActive_) {
    // The new picture underneath; the old one dissolves column by column, each tile by its own
    // threshold, from the right in the outer bands and from the left in the middle one.
    draw(front_ ^ 1, dx, dy, 255);
    // fall rises from 0 to 755 over the duration. Each tile's alpha is its base minus fall, and
    // the bases run from 255 to 745. An outer-band tile in column 49 vanishes once fall passes
    // 255, while one in column 0 holds until fall passes 745. At 755 every tile is gone.
    const float fall = wipeDuration_ > 0 ? static_cast<float>(wipeElapsed_) * 755.0f / static_cast<float>(wipeDuration_) : 755.0f;
    picture_[front_].DrawEach(device, dx, dy, [fall](int column, int row) {
      const int base = row < 12 || row > 25 ? 255 + 10 * (49 - column) : 255 + 10 * column;
      return static_cast<int32_t>(static_cast<float>(base) - fall);
    });
    return;
  }
  if (scrollActive_) {
    // The hidden buffer is placed one full picture away along the scroll, so it slides in right
    // behind the front one.
    const int hidden = front_ ^ 1;
    const float o = scrollOffset_;
    switch (scrollDirection_) {
      case kUp:
        draw(front_, dx, dy - o, 255);
        draw(hidden, dx, dy + kHeight - o, 255);
        break;
      case kDown:
        draw(front_, dx, dy + o, 255);
        draw(hidden, dx, dy - kHeight + o, 255);
        break;
      case kLeft:
        draw(front_, dx - o, dy, 255);
        draw(hidden, dx + kWidth - o, dy, 255);
        break;
      default:
        draw(front_, dx + o, dy, 255);
        draw(hidden, dx - kWidth + o, dy, 255);
        break;
    }
    return;
  }
  if (changeActive_) {
    // Buffer 1 is drawn over buffer 0, so only alpha_[1] needs to change for the cross-fade.
    draw(0, dx, dy, alpha_[0]);
    draw(1, dx, dy, alpha_[1]);
    return;
  }
  draw(front_, dx, dy, alpha_[front_]);
}
