// The adventure object. For now it plays the opening movie, then shows the title picture drawn
// as 16 × 16 tile sprites with a line of interface text and an animated dashed frame, plays the
// title music, and asks for the screen-mode switch on Alt+Return; the story engine and its
// screens come next.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "adv/interfacefonts.h"
#include "media/cmovie.h"

class CTEXTURE;
class CSPRITE;

class CADV {
 public:
  CADV();
  ~CADV();
  CADV(const CADV&) = delete;
  CADV& operator=(const CADV&) = delete;

  bool Init();
  // −1 when not ready, 1 when Alt+Return asks for a screen-mode switch, else 0.
  int Frame(int32_t elapsedMs);
  void DeviceLost();
  void DeviceRestore();

  // The title's caption box and the dashed frame round it, in screen pixels.
  static constexpr int kCaptionLeft = 280, kCaptionTop = 470, kCaptionRight = 520, kCaptionBottom = 510;

  uint8_t ready = 0;
  uint8_t fullInstall = 0;
  bool altEnterHeld = false;
  bool moviePlaying = false;
  bool movieEnded = true;

 private:
  void LoadTitle();
  void PlayOpening();
  void OpeningFrame();
  void StartTitle();
  void TitleFrame(int32_t elapsedMs);

  std::vector<std::unique_ptr<CTEXTURE>> titlePages_;
  std::vector<CSPRITE> titleTiles_;
  std::unique_ptr<CMOVIE> movie_;
  InterfaceFonts fonts_;
  bool titleStarted_ = false;
};
