// The one sound device that every sound-effect channel and stream player shares: our mixer,
// opened on the audio output (or on none, for headless runs).
#pragma once

#include "platform/audio.h"

class CSOUND {
 public:
  CSOUND();
  ~CSOUND();
  CSOUND(const CSOUND&) = delete;
  CSOUND& operator=(const CSOUND&) = delete;

  // Closes any previous output and opens the mixer with `config`. Without an output device the
  // mixer still runs, driven by the frame loop, so sounds keep their timing: that is logged and
  // counts as success, as the game behaves the same, only silent.
  bool Create(const audio::OutputConfig& config);
  // Closes the output; buffers stay usable.
  void Release();

  // None before Create.
  audio::Mixer* Device() const { return device_; }

 private:
  audio::Mixer* device_ = nullptr;
};

extern CSOUND g_sound;
