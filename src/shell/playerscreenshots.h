// The player's screenshot key: F12 (or a pad's back or share button) writes the frame as PNG
// into Screenshots/ in the user folder, with a log line and a short sound.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screenshot_writer.h"

namespace gfx {
class Device;
}

class PlayerScreenshots {
 public:
  static constexpr int kKeyF12 = 0x58;
  static constexpr const char* kFolder = "Screenshots";

  // After the frame is drawn and before it is shown: takes it when F12 was pressed.
  void AfterDraw(gfx::Device* device);

 private:
  std::vector<uint32_t> frame_;  // made at the first screenshot
  shots::Writer writer_;
};
