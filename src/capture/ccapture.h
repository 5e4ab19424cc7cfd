// The area-capture game. For now only its place in the frame loop: assets, frames and the
// device hooks; the game itself comes with the capture-game work.
#pragma once

#include <cstdint>
#include <string>

class CCAPTURE {
 public:
  // Loads the game's pictures and sounds once at start-up.
  bool InitAssets();
  // Starts a stage by name (the script command hands it over).
  void StartStage(const char* stageName);
  int Frame(int32_t elapsedMs);
  // Rebuilds the playfield's render-target contents (after a reset or a mode switch).
  void Rebuild();
  void DeviceLost();
  void DeviceRestore();

  const std::string& StageName() const { return stageName_; }

 private:
  std::string stageName_;
};
