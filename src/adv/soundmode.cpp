// Sound mode: the music of the sound list, played through the music stream. Previous and next
// move the selection and, while music plays, switch to the newly selected track at once.
#include <algorithm>
#include <cmath>

#include "adv/cadv.h"
#include "adv/galleryimages.h"
#include "core/apphost.h"
#include "core/clog.h"
#include "core/jtext.h"
#include "core/systemdata.h"
#include "media/soundplayers.h"

namespace {

// The return button's hit box. Hovering it sets action 3, which SOUNDMODE_Proc treats as leaving
// for the title.
constexpr ScreenRect kReturnArea{720, 520, 784, 584};
// The player controls by button number, shared with movie mode.
struct Control {
  int32_t button;
  ScreenRect area;
  const sysimg::Cell* cells;
};
// Each control's cells point at a pair: index 0 is drawn plain, and index 1 is drawn lit when that
// button is the hovered one.
constexpr Control kControls[] = {
    {CADV::kButtonPrevious, {272, 528, 304, 592}, galimg::kPrevious},
    {CADV::kButtonPlay, {304, 528, 400, 592}, galimg::kPlay},
    {CADV::kButtonStop, {400, 528, 496, 592}, galimg::kStop},
    {CADV::kButtonNext, {496, 528, 528, 592}, galimg::kNext},
};

constexpr int32_t kPulsePeriod = 3600;
constexpr float kPi = 3.14159265f;

void PlayTrack(const SoundList::Track& track) {
  const std::string path = "SOUND\\BGM\\" + track.file;
  if (g_bgm.Open(path) != 0 || !g_bgm.Play(true)) {
    g_log.LogMessage(2, jtext::Format("%s: cannot play", path.c_str()));
    return;
  }
  g_log.LogMessage(1, jtext::Format("sound mode: %s", path.c_str()));
}

}  // namespace

int32_t CADV::PulseAlpha(int32_t& pulse, int32_t elapsedMs) {
  // The double modulo keeps pulse in 0..3599 even if the sum is negative. The sine over 1800 makes
  // one full cycle per 3600 ms, so alpha swings 0..192 around 96. For example, pulse 900 gives
  // sin(π/2) = 1 and alpha 192.
  pulse = ((pulse + elapsedMs) % kPulsePeriod + kPulsePeriod) % kPulsePeriod;
  return 96 + static_cast<int32_t>(96.0f * std::sin(static_cast<float>(pulse) * kPi / 1800.0f));
}

// Later matches overwrite earlier ones, so a pointer touching both the return area and a control
// ends with action 0. With nothing hovered, button and action keep their last values, so the
// selection stays.
bool CADV::HoverPlayerControls(int32_t& button, int32_t& action) {
  if (confirmOpen) return false;
  const ScreenRect pointer = BoxAt(cursor, 8);
  bool hovered = false;
  if (RectsOverlap(pointer, kReturnArea)) {
    action = 3;
    hovered = true;
  }
  for (const Control& c : kControls) {
    if (RectsOverlap(pointer, c.area)) {
      action = 0;
      button = c.button;
      hovered = true;
    }
  }
  return hovered;
}

void CADV::DrawPlayerControls(int32_t lit) {
  for (const Control& c : kControls) {
    const sysimg::Cell& cell = c.cells[c.button == lit ? 1 : 0];
    DrawCell(galleryParts_, cell.x, cell.y, cell.w, cell.h, static_cast<float>(c.area.left), static_cast<float>(c.area.top),
             static_cast<float>(cell.w), static_cast<float>(cell.h), 0xFFFFFF, 255);
  }
}

void CADV::SOUNDMODE_Init() {
  sndButton = kButtonPrevious;
  sndIndex = 0;
  sndPulse = 0;
  sndAction = 0;
  g_bgm.SetVolume(MusicVolumeOf(g_systemData));
  LoadGalleryPictures(galimg::kSoundBackground);
}

void CADV::SOUNDMODE_Proc() {
  galleryHovered_ = HoverPlayerControls(sndButton, sndAction);
  const bool cancelled = CheckClick(1, nullptr);
  // The frame acts only on a right click, or on a left click that passes CheckClick. The area
  // CheckClick is given depends on whether anything is hovered.
  if (!cancelled && !CheckClick(0, galleryHovered_ ? &kClickAnywhere : &kButtonsOnly)) return;
  if (cancelled || sndAction == 3) {
    g_bgm.Stop();
    GalleryToTitle();
    return;
  }
  const int32_t count = soundList.Count();
  if (count == 0) return;
  // Keeps the index within the list before it is used to pick a track.
  sndIndex = std::clamp(sndIndex, 0, count - 1);
  switch (sndButton) {
    case kButtonPrevious:
    case kButtonNext:
      // Adding count - 1 steps back one place without going negative. With 5 tracks, previous from
      // 0 gives (0 + 4) % 5 = 4, and next from 4 gives 0.
      sndIndex = (sndIndex + (sndButton == kButtonNext ? 1 : count - 1)) % count;
      // Silent, the selection only moves; playing, the new track follows at once.
      if (g_bgm.IsPlaying()) {
        g_bgm.Stop();
        PlayTrack(soundList.tracks[static_cast<std::size_t>(sndIndex)]);
      }
      break;
    case kButtonPlay: PlayTrack(soundList.tracks[static_cast<std::size_t>(sndIndex)]); break;
    case kButtonStop: g_bgm.Stop(); break;
    default: break;
  }
}

void CADV::SOUNDMODE_Flip() {
  gfx::Device* device = Host().Device();
  for (CSPRITE& cell : galleryBackground_) cell.DrawStored(device);
  DrawFramedBox(64, 270, 670, 170, 0x333333, 0xA0A0FF);
  DrawReturnButton(sndAction == 3);
  DrawFramedBox(272, 528, 256, 72, 0xDBDBDB, 0x6D6D6D);
  DrawPlayerControls(sndAction == 0 ? sndButton : -1);
  const int32_t alpha = PulseAlpha(sndPulse, elapsedMs);
  // The highlight bar uses the same 17-pixel row pitch as the titles below, so it sits behind the
  // selected row.
  if (soundList.Count() > 0) DrawRect(64, static_cast<float>(270 + 17 * sndIndex), 670, 16, 0xCC3300, alpha);
  const uint32_t format = CFONT::kTextLeft | CFONT::kTextSingleLine;
  for (int32_t i = 0; i < soundList.Count(); ++i) {
    fonts_.gothic14.DrawText(soundList.tracks[static_cast<std::size_t>(i)].title, {70, 270 + 17 * i, 422, 292 + 17 * i},
                             0xFFFFFFFF, format);
  }
}
