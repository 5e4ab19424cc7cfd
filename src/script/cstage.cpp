/*
 * Coordinates the background layer, the character layer and the screen effects for one frame, and
 * owns the raster wave that bends the layers. DrawBackground, DrawCharacters and DrawOverlays must
 * run in that order. The first fills the per-row shifts from the wave's level, the second draws
 * with the same shifts and then advances the wave, and the third blanks the stage once a covering
 * effect ends.
 */
#include "script/cstage.h"

#include <cmath>
#include <numbers>

#include "media/cpack.h"
#include "script/savedata.h"

namespace {
constexpr const char* kBlankPicture = "SYSTEM\\blank.png";
}

bool CSTAGE::Create(gfx::Device* device) {
  device_ = device;
  effects.Create();
  // A blank picture that fails to load is freed. Neither this nor the effects change Create's
  // result, which only the two layers decide.
  if (blank_.LoadPNG(kBlankPicture, g_packSystem) != 0) blank_.Free();
  const bool bgMade = bg.Create(device);
  const bool chrMade = chr.Create(device);
  return bgMade && chrMade;
}

void CSTAGE::StopAnimations() {
  bg.Stop();
  chr.Stop();
  effects.Reset();
  rasterBg_ = rasterChr_ = false;
  rasterLevel_ = 0;
  outEnded_ = false;
}

void CSTAGE::ResetForNewStory() {
  StopAnimations();
  bg.SetFront(0);
  ShowBlank(0);
  ShowBlank(1);
  chr.Clear();
}

bool CSTAGE::Busy() const {
  return bg.Busy() || chr.Busy() || effects.Animating() || effects.QuakeRunning() || RasterRunning();
}

bool CSTAGE::TakeOutEffectEnd() {
  const bool ended = outEnded_;
  outEnded_ = false;
  return ended;
}

void CSTAGE::StartRaster(bool background, bool characters, int32_t step, int32_t amplitude, int32_t ms, int32_t speed) {
  rasterStep_ = step;
  rasterAmplitude_ = amplitude;
  rasterRemaining_ = ms;
  rasterSpeed_ = speed;
  rasterLevel_ = 0;
  // Layers are added, never removed: a character raster started while a background raster runs
  // bends both. Level, duration and shape restart from this call.
  rasterBg_ = rasterBg_ || background;
  rasterChr_ = rasterChr_ || characters;
}

void CSTAGE::StepRaster(int32_t frameMs) {
  if (!RasterRunning()) return;
  const double ms = frameMs > 0 ? frameMs : 0;
  // The level grows by amplitude × 0.1 thousandths of a pixel per millisecond. Amplitude 8 adds
  // 0.8 per ms and reaches 8000 (8 px) after 10000 ms. The test comes before the add, so the last
  // step may overshoot.
  if (std::abs(rasterLevel_) < rasterAmplitude_ * 1000.0) rasterLevel_ += ms * rasterAmplitude_ * 0.1;
  // The speed only turns a phase that the drawing does not read.
  rasterPhase_ += ms * rasterSpeed_ * 0.1;
  // The countdown is clamped at INT32_MIN so a long frame cannot wrap it. At zero or below, both
  // layers stop bending.
  rasterRemaining_ = static_cast<int32_t>(std::max<int64_t>(int64_t{rasterRemaining_} - static_cast<int64_t>(ms), INT32_MIN));
  if (rasterRemaining_ <= 0) rasterBg_ = rasterChr_ = false;
}

void CSTAGE::DrawBackground(const StageClock& clock) {
  effects.StepQuake(clock.Plain());
  if (RasterRunning()) {
    // The wave moves on by one degree per millisecond of the remaining time.
    const double base = rasterRemaining_ % 360;
    for (int i = 0; i < kShiftRows; ++i) {
      shift_[i] = static_cast<float>(rasterLevel_ * 0.001 *
                                     std::sin((i * static_cast<double>(rasterStep_) + base) * std::numbers::pi / 180.0));
    }
  }
  bg.Step(clock);
  bg.Draw(device_, static_cast<float>(effects.QuakeX()), static_cast<float>(effects.QuakeY()),
          rasterBg_ ? shift_ : nullptr);
}

void CSTAGE::DrawCharacters(const StageClock& clock) {
  chr.Step(clock);
  chr.Draw(device_, static_cast<float>(effects.QuakeX()), static_cast<float>(effects.QuakeY()),
           rasterChr_ ? shift_ : nullptr);
  StepRaster(clock.Plain());
}

void CSTAGE::DrawOverlays(const StageClock& clock) {
  effects.DrawUncovered(device_);
  if (effects.Step(clock)) {
    // The screen is covered: what lies beneath goes, and the story hides its window.
    bg.Stop();
    ShowBlank(bg.Front());
    chr.ResetSlots();
    rasterBg_ = rasterChr_ = false;
    outEnded_ = true;
  }
  effects.Draw(device_);
}

void CSTAGE::ShowBlank(int buffer) {
  // The path comparison skips re-setting a buffer that already shows the blank picture.
  if (bg.Path(buffer) != kBlankPicture) bg.SetPicture(buffer, blank_, kBlankPicture);
}

void CSTAGE::AdvanceAnimation(uint32_t nowMs) { chr.AdvanceAnimation(nowMs); }

void CSTAGE::WriteSaveFields(SAVEDATA& data) const {
  for (int s = 0; s < CCHRLAYER::kSlots; ++s) {
    const auto& slot = chr.At(s);
    data.chrFront[s] = slot.front;
    // Two alpha values per slot, stored side by side: slot s uses entries 2s and 2s + 1.
    data.chrAlpha[2 * s] = slot.alpha[0];
    data.chrAlpha[2 * s + 1] = slot.alpha[1];
    data.chrPosIndex[s] = slot.posIndex;
    data.chrVisible[s] = slot.visible;
  }
  data.animeRunning = chr.AnimeRunning() ? 1 : 0;
  data.chrRaster = rasterChr_ ? 1 : 0;
  data.bgFront = bg.Front();
  data.bgRaster = rasterBg_ ? 1 : 0;
}
