// The adventure object. For now it shows the title picture, drawn as 16 × 16 tile sprites, and
// asks for the screen-mode switch on Alt+Return; the story engine and its screens come next.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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

  uint8_t ready = 0;
  uint8_t fullInstall = 0;
  bool altEnterHeld = false;

 private:
  void LoadTitle();

  std::vector<std::unique_ptr<CTEXTURE>> titlePages_;
  std::vector<CSPRITE> titleTiles_;
};
