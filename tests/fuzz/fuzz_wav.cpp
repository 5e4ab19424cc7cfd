// Feeds arbitrary bytes to the sound-effect loader as a WAV file, then plays a little of it.
#include <cstdint>
#include <memory>

#include "media/csechannel.h"
#include "platform/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<audio::Mixer> mixer = audio::CreateMixer();
  static float out[2 * 480];
  CSECHANNEL channel;
  channel.SetDevice(mixer.get());
  if (channel.LoadFromMemory(data, size, "fuzz.wav") && channel.Play(false)) {
    mixer->Render(out, 480);
    channel.Stop();
  }
  return 0;
}
