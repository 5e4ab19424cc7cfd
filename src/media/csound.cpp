#include "media/csound.h"

#include "core/clog.h"

// The mixer is created on first use and destroyed in reverse order of creation: touching it
// here makes it outlive this object and every sound object defined after it.
CSOUND::CSOUND() { audio::TheMixer(); }

CSOUND::~CSOUND() { Release(); }

bool CSOUND::Create(const audio::OutputConfig& config) {
  Release();
  audio::Mixer& mixer = audio::TheMixer();
  if (!mixer.Open(config)) {
    g_log.Log(1, "CSOUND", 0, "no audio output: sound is mixed without a device");
  } else if (!mixer.HasDevice()) {
    g_log.Log(1, "CSOUND", 0, "audio without a device");
  }
  device_ = &mixer;
  return true;
}

void CSOUND::Release() {
  if (device_) device_->Close();
  device_ = nullptr;
}
