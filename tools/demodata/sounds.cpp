/*
 * Synthesises every sound of the demo into float signals and writes them as files. Sample buffers
 * come from MakeSignal, get filled by generators that either add layers (notes, pads) or overwrite
 * samples (sweeps, bursts), and are usually normalised to a fixed peak at the end. WriteSounds
 * holds a table of paths and deferred makers. It builds and writes each file in turn, encoding to
 * WAV or Ogg through WavFile and OggFile.
 */
#include "sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "audiofiles.h"
#include "output.h"
#include "platform/file.h"

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Interleaved samples in -1..1.
struct Signal {
  int channels = 1;
  int rate = 22050;
  std::vector<float> samples;

  // Frame count comes from the sample count and assumes samples.size() is a multiple of channels,
  // which MakeSignal guarantees.
  int Frames() const { return static_cast<int>(samples.size()) / channels; }
  float& At(int frame, int channel) { return samples[static_cast<std::size_t>(frame) * channels + channel]; }
};

Signal MakeSignal(int channels, int rate, double seconds) {
  Signal s{channels, rate, {}};
  // The length is truncated to whole frames; 0.35 s at 44100 Hz gives 15435 frames.
  s.samples.assign(static_cast<std::size_t>(seconds * rate) * channels, 0.0f);
  return s;
}

// Equal-tempered pitch with note 69 at 440 Hz; note 81 gives 880 Hz.
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A plucked, bell-like note: a few harmonics with an exponential decay and a soft attack.
// With `wrap`, whatever runs past the end comes in again at the start (seamless loops).
void AddNote(Signal& s, double start, double length, double freq, double amp, double pan, double decay,
             bool wrap) {
  const int frames = s.Frames();
  const int from = static_cast<int>(start * s.rate);
  const int count = static_cast<int>(length * s.rate);
  for (int i = 0; i < count; ++i) {
    int at = from + i;
    // A wrapped sample lands on the loop's start, while t still counts from the note's own start,
    // so the envelope and phase carry on unbroken across the seam.
    if (at >= frames) {
      if (!wrap) break;
      at %= frames;
    }
    double t = static_cast<double>(i) / s.rate;
    // A 6 ms attack, an exponential decay, and a 20 ms fade that reaches zero exactly at the
    // note's length, so cut notes do not click.
    double env = std::min(1.0, t / 0.006) * std::exp(-t * decay) * std::min(1.0, (length - t) / 0.02);
    // The second and third harmonics decay faster than the fundamental, so the attack is bright
    // and the tail is pure.
    double v = std::sin(2 * kPi * freq * t) + 0.35 * std::sin(4 * kPi * freq * t) * std::exp(-t * 3) +
               0.12 * std::sin(6 * kPi * freq * t) * std::exp(-t * 6);
    v *= amp * env;
    if (s.channels == 1) {
      s.At(at, 0) += static_cast<float>(v);
    } else {
      // Equal-power pan: pan −1 puts the full signal left; pan 0 gives about 0.707 on each side.
      s.At(at, 0) += static_cast<float>(v * std::sqrt(0.5 * (1.0 - pan)));
      s.At(at, 1) += static_cast<float>(v * std::sqrt(0.5 * (1.0 + pan)));
    }
  }
}

// A soft sustained chord under the melody, faded in and out over its span.
void AddPad(Signal& s, double start, double length, const std::vector<int>& notes, double amp) {
  const int from = static_cast<int>(start * s.rate);
  const int count = static_cast<int>(length * s.rate);
  // The pad never wraps; whatever passes the end of the signal is dropped.
  for (int i = 0; i < count && from + i < s.Frames(); ++i) {
    double t = static_cast<double>(i) / s.rate;
    // A squared sine rises from zero and falls back to zero over the span, so adjacent bars' pads
    // crossfade smoothly.
    double env = std::sin(kPi * t / length);
    env *= env;
    for (std::size_t n = 0; n < notes.size(); ++n) {
      double f = Midi(notes[n]);
      double v = amp * env * (std::sin(2 * kPi * f * t) + 0.2 * std::sin(2 * kPi * 2 * f * t + 0.3));
      // Alternate chord notes are panned to opposite sides.
      double pan = (n % 2 ? 0.4 : -0.4);
      for (int c = 0; c < s.channels; ++c) {
        double g = s.channels == 1 ? 1.0 : std::sqrt(0.5 * (1.0 + (c ? pan : -pan)));
        s.At(from + i, c) += static_cast<float>(v * g);
      }
    }
  }
}

// Scales to a peak of `peak`.
void Normalise(Signal& s, double peak) {
  float m = 0;
  for (float v : s.samples) m = std::max(m, std::fabs(v));
  // A silent signal is left as it is instead of being divided by zero.
  if (m <= 0) return;
  for (float& v : s.samples) v = static_cast<float>(v * peak / m);
}

// ---- Files ----

std::vector<uint8_t> Wav(const Signal& s, int bits, bool listFirst = false) {
  // Both wrappers forward the signal's layout unchanged to the file encoders.
  return WavFile(s.channels, s.rate, s.samples, bits, listFirst);
}
std::vector<uint8_t> Ogg(const Signal& s, float quality, int serial) {
  return OggFile(s.channels, s.rate, s.samples, quality, serial);
}

// ---- The sounds ----

Signal Chime(std::vector<int> notes, double gap, double seconds, int rate, int channels) {
  Signal s = MakeSignal(channels, rate, seconds);
  // Each note starts gap × i later and lasts until the signal ends, so every note fades out
  // together at the end.
  for (std::size_t i = 0; i < notes.size(); ++i) {
    AddNote(s, gap * static_cast<double>(i), seconds - gap * static_cast<double>(i), Midi(notes[i]), 1.0,
            i % 2 ? 0.3 : -0.3, 14, false);
  }
  Normalise(s, 0.7);
  return s;
}

// A tone sweeping from f0 to f1 with a short fade at both ends; `square` hardens it into a beep.
Signal Sweep(double f0, double f1, double seconds, int rate, int channels, double square = 0) {
  Signal s = MakeSignal(channels, rate, seconds);
  double phase = 0;
  for (int i = 0; i < s.Frames(); ++i) {
    double t = static_cast<double>(i) / rate, u = t / seconds;
    // Phase is accumulated from the instantaneous frequency rather than computed as f × t, so the
    // sweep stays continuous as the pitch changes.
    phase += 2 * kPi * (f0 + (f1 - f0) * u) / rate;
    double v = std::sin(phase);
    // Dividing by tanh(square) keeps the peak at 1 while the wave flattens towards a square.
    if (square > 0) v = std::tanh(v * square) / std::tanh(square);
    double env = std::min({1.0, t / 0.005, (seconds - t) / 0.03});
    for (int c = 0; c < channels; ++c) s.At(i, c) = static_cast<float>(0.6 * v * env);
  }
  return s;
}

Signal Beeps(double freq, int count, double each, double gap, int rate) {
  // Each slot is each + gap seconds long; a beep is copied over, not added, and the gap is left
  // silent.
  Signal s = MakeSignal(1, rate, count * (each + gap));
  for (int k = 0; k < count; ++k) {
    Signal b = Sweep(freq, freq, each, rate, 1, 3);
    int from = static_cast<int>(k * (each + gap) * rate);
    for (int i = 0; i < b.Frames() && from + i < s.Frames(); ++i) s.At(from + i, 0) = b.At(i, 0);
  }
  return s;
}

// A noise burst through a one-pole low-pass, decaying; `thump` adds a falling sine under it.
Signal Burst(uint32_t seed, double seconds, double cutoff, double decay, double thump, int rate) {
  Signal s = MakeSignal(1, rate, seconds);
  Random rng{seed};
  // One-pole low-pass coefficient; cutoff 900 Hz at 22050 Hz gives a ≈ 0.226.
  double lp = 0, a = 1 - std::exp(-2 * kPi * cutoff / rate), phase = 0;
  for (int i = 0; i < s.Frames(); ++i) {
    double t = static_cast<double>(i) / rate;
    lp += a * (rng.Uniform() - lp);
    // The thump's pitch falls from 140 Hz towards 50 Hz.
    phase += 2 * kPi * (50 + 90 * std::exp(-t * 18)) / rate;
    // A 2 ms attack keeps the burst from starting with a click.
    double v = (lp * 2.5 + thump * std::sin(phase)) * std::exp(-t * decay) * std::min(1.0, t / 0.002);
    s.At(i, 0) = static_cast<float>(v);
  }
  Normalise(s, 0.75);
  return s;
}

// One clock tick at the start of half a second, so the looping sound ticks twice a second.
Signal Tick() {
  Signal s = Burst(0x71C7u, 0.5, 5000, 160, 0, 22050);
  // The first 200 samples, about 9 ms, get a sharp 2400 Hz ping on top of the noise.
  for (int i = 0; i < 200; ++i) {
    double t = i / 22050.0;
    s.At(i, 0) += static_cast<float>(0.4 * std::sin(2 * kPi * 2400 * t) * std::exp(-t * 300));
  }
  Normalise(s, 0.6);
  return s;
}

// A looping piece: one pad chord and an arpeggio per bar; note tails wrap round to the start.
Signal Music(const std::vector<std::vector<int>>& bars, double beat, int notesPerBar, double amp, uint32_t seed,
             int rate, int channels) {
  // Four beats to the bar; beat 0.6 gives 2.4 s bars, so four bars make 9.6 s.
  const double bar = beat * 4;
  Signal s = MakeSignal(channels, rate, bar * static_cast<double>(bars.size()));
  Random rng{seed};
  for (std::size_t b = 0; b < bars.size(); ++b) {
    const auto& chord = bars[b];
    double start = bar * static_cast<double>(b);
    // Each chord needs at least three notes; the pad puts the root an octave lower.
    AddPad(s, start, bar, {chord[0] - 12, chord[1], chord[2]}, 0.10 * amp);
    // The bass note lasts 1.2 bars, so it overlaps the next bar, and the last bar's tail wraps to
    // the start of the loop.
    AddNote(s, start, bar * 1.2, Midi(chord[0] - 24), 0.35 * amp, 0.0, 1.6, true);  // bass
    const double step = bar / notesPerBar;
    static const int kPattern[] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int k = 0; k < notesPerBar; ++k) {
      int idx = kPattern[k % 8];
      // Pattern index 3 is the root two octaves up; indices 0 to 2 are the chord one octave up.
      int note = idx < 3 ? chord[idx] + 12 : chord[0] + 24;
      // Off-beat notes are 25% softer, and the seeded generator adds a small repeatable variation
      // to each velocity.
      double vel = 0.22 * amp * (k % 2 ? 0.75 : 1.0) * (0.9 + 0.1 * rng.Uniform());
      // Each note rings for 3.5 steps, so arpeggio notes overlap.
      AddNote(s, start + step * k, step * 3.5, Midi(note), vel, k % 2 ? 0.5 : -0.5, 3.2, true);
    }
  }
  Normalise(s, 0.8);
  return s;
}

// A voice-like sound: a buzzing pulse with vibrato through three moving formant resonators,
// shaped into syllables.
Signal Voice(double f0, double seconds, const std::vector<std::array<double, 3>>& vowels, uint32_t seed) {
  const int rate = 22050;
  Signal s = MakeSignal(1, rate, seconds);
  Random rng{seed};
  struct Resonator {
    double y1 = 0, y2 = 0;
    // Two-pole resonator: R sets the bandwidth (90 Hz at 22050 Hz gives R ≈ 0.987), c sets the
    // centre frequency, and (1 − R) scales the input.
    double Run(double x, double f, double bw, int r) {
      double R = std::exp(-kPi * bw / r), c = 2 * R * std::cos(2 * kPi * f / r);
      double y = (1 - R) * x + c * y1 - R * R * y2;
      y2 = y1;
      y1 = y;
      return y;
    }
  } res[3];
  const double bandwidth[3] = {90, 110, 160};
  const double gains[3] = {1.0, 0.6, 0.3};
  double phase = 0;
  const double syllable = seconds / static_cast<double>(vowels.size());
  for (int i = 0; i < s.Frames(); ++i) {
    double t = static_cast<double>(i) / rate;
    // A 5.5 Hz vibrato of ±2.5% on a pitch that glides from 1.08 × f0 to 0.92 × f0; f0 = 240 goes
    // from about 259 Hz to 221 Hz.
    double pitch = f0 * (1 + 0.025 * std::sin(2 * kPi * 5.5 * t)) * (1.08 - 0.16 * t / seconds);
    phase += pitch / rate;
    // Keeps phase in [0, 1) for the sawtooth.
    phase -= std::floor(phase);
    double source = (1 - 2 * phase) + 0.05 * rng.Uniform();  // sawtooth with a breath of noise
    // Clamped just below the vowel count, so k stays a valid index on the last frame.
    double pos = std::min(t / syllable, static_cast<double>(vowels.size()) - 1e-9);
    std::size_t k = static_cast<std::size_t>(pos);
    // Formants glide only over the last 30% of each syllable; pos 2.85 gives a blend of 0.5.
    double blend = std::clamp((pos - static_cast<double>(k) - 0.7) / 0.3, 0.0, 1.0);
    const auto& a = vowels[k];
    // The last vowel blends with itself, so it holds steady.
    const auto& b = vowels[std::min(k + 1, vowels.size() - 1)];
    double v = 0;
    for (int f = 0; f < 3; ++f) v += gains[f] * res[f].Run(source, a[f] + (b[f] - a[f]) * blend, bandwidth[f], rate);
    double within = pos - static_cast<double>(k);
    // The syllable envelope rises and falls within about 87% of each syllable and stays at zero
    // for the rest, leaving a short gap between syllables.
    double env = std::sin(kPi * std::min(1.0, within * 1.15));
    env = std::sqrt(std::max(0.0, env)) * std::min({1.0, t / 0.02, (seconds - t) / 0.05});
    s.At(i, 0) = static_cast<float>(v * env);
  }
  Normalise(s, 0.7);
  return s;
}

struct SoundFile {
  // make is deferred, so each sound is synthesised only when its file is written.
  const char* path;  // below the game folder
  std::function<std::vector<uint8_t>()> make;
};

// Vowel formants (F1, F2, F3 in Hz).
constexpr std::array<double, 3> kA{800, 1200, 2500}, kI{300, 2300, 3000}, kU{350, 1250, 2300},
    kE{500, 1900, 2600}, kO{450, 850, 2400};

}  // namespace

bool WriteSounds(const std::string& gameDir) {
  const std::vector<SoundFile> files = {
      {"SOUND/SE/SYSTEM/ok.wav", [] { return Wav(Chime({79, 86}, 0.06, 0.35, 44100, 1), 16); }},
      {"SOUND/SE/SYSTEM/cancel.wav", [] { return Wav(Sweep(660, 330, 0.2, 22050, 1), 8); }},
      {"SOUND/SE/SYSTEM/logo.wav", [] { return Wav(Chime({72, 76, 79, 84}, 0.09, 1.2, 44100, 2), 16, true); }},
      {"SOUND/SE/SYSTEM/test.wav", [] { return Wav(Sweep(1000, 1000, 0.3, 22050, 1), 16); }},
      {"SOUND/SE/SYSTEM/watch01.wav", [] { return Wav(Tick(), 16); }},
      {"SOUND/SE/SYSTEM/beep01.wav", [] { return Wav(Beeps(1200, 1, 0.12, 0.03, 44100), 16); }},
      {"SOUND/SE/SYSTEM/beep02.wav", [] { return Wav(Beeps(520, 2, 0.15, 0.07, 44100), 16); }},
      {"SOUND/SE/se01.wav", [] { return Wav(Burst(0x5E01u, 0.45, 900, 9, 0.8, 22050), 16); }},
      {"SOUND/SE/se02.wav", [] { return Wav(Sweep(300, 1800, 0.3, 44100, 2, 1.5), 16); }},
      {"SOUND/SE/se03.wav", [] { return Wav(Burst(0x5E03u, 0.3, 2500, 16, 1.0, 22050), 8); }},
      // C, A minor, F, G at 100 beats a minute: a 9.6-second loop.
      {"SOUND/BGM/title.ogg",
       [] {
         // Four bars of 2.4 s give the 9.6 s title loop.
         return Ogg(Music({{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}, 0.6, 8, 1.0, 0x7171u, 44100, 2),
                    0.3f, 0x564C0001);
       }},
      // D minor, B flat, C, A: slower, an 8.8-second loop.
      {"SOUND/BGM/bgm01.ogg",
       [] {
         // A 0.55 s beat makes 2.2 s bars, so four bars give 8.8 s.
         return Ogg(Music({{62, 65, 69}, {58, 62, 65}, {60, 64, 67}, {57, 61, 64}}, 0.55, 4, 0.9, 0xB601u, 44100, 2),
                    0.2f, 0x564C0002);
       }},
      // A three-quarter-second loop at the mixer's own rate (the stream tests compare it exactly).
      {"SOUND/BGM/jingle.ogg",
       [] { return Ogg(Music({{72, 76, 79}}, 0.1875, 8, 1.0, 0x1161u, 48000, 2), 0.2f, 0x564C0003); }},
      {"SOUND/VOICE/v0001.ogg", [] { return Ogg(Voice(240, 1.3, {kA, kI, kU}, 0x0001u), 0.2f, 0x564C1001); }},
      {"SOUND/VOICE/v0002.ogg", [] { return Ogg(Voice(280, 1.6, {kE, kO, kA, kI}, 0x0002u), 0.2f, 0x564C1002); }},
      {"SOUND/VOICE/v0003.ogg", [] { return Ogg(Voice(210, 1.1, {kO, kE}, 0x0003u), 0.2f, 0x564C1003); }},
  };
  for (const auto& file : files) {
    // Stops at the first failed write and returns false, so files later in the table are not
    // written.
    if (!WriteGenerated(fs::Join(gameDir, file.path), file.make())) return false;
  }
  return true;
}

}  // namespace demo
