#include "capturesounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "audiofiles.h"
#include "output.h"
#include "platform/file.h"

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 22050;  // effects and voices: mono at the original's usual rate

// Interleaved samples in -1..1.
struct Signal {
  int channels = 1;
  int rate = kRate;
  std::vector<float> samples;

  Signal(int channelCount, int sampleRate, double seconds)
      : channels(channelCount),
        rate(sampleRate),
        samples(static_cast<std::size_t>(seconds * sampleRate) * static_cast<std::size_t>(channelCount), 0.0f) {}
  int Frames() const { return static_cast<int>(samples.size()) / channels; }
  // Adds to both channels, `pan` -1 (left) .. 1 (right); a frame past the end wraps to the start
  // when `wrap` (looping pieces), otherwise is dropped.
  void Add(int frame, double v, double pan = 0, bool wrap = false) {
    if (frame < 0) return;
    if (frame >= Frames()) {
      if (!wrap) return;
      frame %= Frames();
    }
    const auto at = static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels);
    if (channels == 1) {
      samples[at] += static_cast<float>(v);
      return;
    }
    samples[at] += static_cast<float>(v * std::sqrt(0.5 * (1.0 - pan)));
    samples[at + 1] += static_cast<float>(v * std::sqrt(0.5 * (1.0 + pan)));
  }
};

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

void Normalise(Signal& s, double peak) {
  float m = 0;
  for (float v : s.samples) m = std::max(m, std::fabs(v));
  if (m <= 0) return;
  for (float& v : s.samples) v = static_cast<float>(v * peak / m);
}

// ---- Instruments ----

enum class Wave { kBell, kSquare, kSaw };

struct Note {
  double start, length;     // seconds
  double freq, freqEnd = 0;  // Hz; a glide to freqEnd when set
  double amp = 1, decay = 8, pan = 0;
  Wave wave = Wave::kBell;
  bool wrap = false;
};

void AddNote(Signal& s, const Note& n) {
  const int from = static_cast<int>(n.start * s.rate), count = static_cast<int>(n.length * s.rate);
  double phase = 0;
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / s.rate, u = t / n.length;
    const double f = n.freqEnd > 0 ? n.freq * std::pow(n.freqEnd / n.freq, u) : n.freq;
    phase += f / s.rate;
    phase -= std::floor(phase);
    double v = 0;
    switch (n.wave) {
      case Wave::kBell:
        v = std::sin(2 * kPi * phase) + 0.3 * std::sin(4 * kPi * phase) * std::exp(-t * 4) +
            0.12 * std::sin(6 * kPi * phase) * std::exp(-t * 8);
        break;
      case Wave::kSquare: v = 0.55 * std::tanh(4 * std::sin(2 * kPi * phase)); break;
      case Wave::kSaw: v = 0.5 * (1 - 2 * phase); break;
    }
    const double env = std::min(1.0, t / 0.004) * std::exp(-t * n.decay) * std::min(1.0, (n.length - t) / 0.01);
    s.Add(from + i, v * env * n.amp, n.pan, n.wrap);
  }
}

// Low-passed noise with a decay, e.g. a burst, a hi-hat (high cutoff) or a rumble (low).
void AddNoise(Signal& s, double start, double length, double amp, double cutoff, double decay, uint32_t seed,
              double pan = 0, bool wrap = false) {
  Random rng{seed};
  const double a = 1 - std::exp(-2 * kPi * cutoff / s.rate);
  double lp = 0;
  const int from = static_cast<int>(start * s.rate), count = static_cast<int>(length * s.rate);
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / s.rate;
    lp += a * (rng.Uniform() - lp);
    const double env = std::min(1.0, t / 0.002) * std::exp(-t * decay) * std::min(1.0, (length - t) / 0.01);
    s.Add(from + i, lp * env * amp * 2.5, pan, wrap);
  }
}

// A drum: a sine falling from `high` to `low` Hz.
void AddKick(Signal& s, double start, double amp, double high, double low, double length, bool wrap = false) {
  AddNote(s, {start, length, high, low, amp, 10, 0, Wave::kBell, wrap});
}

// ---- Files ----

std::vector<uint8_t> Wav(const Signal& s, int bits) { return WavFile(s.channels, s.rate, s.samples, bits); }
std::vector<uint8_t> Ogg(const Signal& s, float quality, int serial) {
  return OggFile(s.channels, s.rate, s.samples, quality, serial);
}

// ---- The effects ----

// Notes one after another, `gap` apart, each ringing to the end.
Signal Arpeggio(const std::vector<double>& notes, double gap, double seconds, Wave wave, double decay) {
  Signal s(1, kRate, seconds);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const double start = gap * static_cast<double>(i);
    AddNote(s, {start, seconds - start, Midi(notes[i]), 0, 1.0, decay, 0, wave});
  }
  Normalise(s, 0.75);
  return s;
}

Signal CutTick() {
  Signal s(1, kRate, 0.035);
  AddNote(s, {0, 0.035, 2200, 1600, 1.0, 90, 0, Wave::kBell});
  AddNoise(s, 0, 0.01, 0.3, 6000, 300, 0xC071u);
  Normalise(s, 0.45);  // it sounds at every step of a cut: kept quiet
  return s;
}

Signal Thump(uint32_t seed, double seconds, double cutoff, double decay) {
  Signal s(1, kRate, seconds);
  AddNoise(s, 0, seconds, 1.0, cutoff, decay, seed);
  AddKick(s, 0, 1.2, 160, 40, seconds);
  Normalise(s, 0.8);
  return s;
}

// A seamless one-second loop of bright square notes over a bouncing bass (the jingle item).
Signal JingleLoop() {
  Signal s(1, kRate, 1.0);
  const double tune[8] = {72, 76, 79, 84, 79, 76, 74, 79};
  for (int i = 0; i < 8; ++i) {
    AddNote(s, {0.125 * i, 0.2, Midi(tune[i]), 0, 0.5, 10, 0, Wave::kSquare, true});
    if (i % 2 == 0) AddNote(s, {0.125 * i, 0.22, Midi(i < 4 ? 48 : 43), 0, 0.6, 6, 0, Wave::kBell, true});
  }
  Normalise(s, 0.7);
  return s;
}

Signal Siren() {
  Signal s(1, kRate, 0.8);
  for (int i = 0; i < 4; ++i) {
    const double f = i % 2 ? 620 : 880;
    AddNote(s, {0.2 * i, 0.19, f, f * 0.97, 0.8, 1, 0, Wave::kSquare});
  }
  Normalise(s, 0.35);  // repeated all through a charge: kept below the other effects
  return s;
}

// Breaking metal: a crash of noise over falling, clashing tones.
Signal Crash(uint32_t seed, double seconds, double low) {
  Signal s(1, kRate, seconds);
  AddNoise(s, 0, seconds, 1.0, 3500, 5, seed);
  AddKick(s, 0, 1.0, 200, low, seconds);
  for (int k = 0; k < 3; ++k) {
    const double f = 700.0 + 330.0 * k;
    AddNote(s, {0.05 * k, seconds - 0.05 * k, f, f * 0.4, 0.35, 4, 0, Wave::kSaw});
  }
  Normalise(s, 0.8);
  return s;
}

// The boss defeated: a last blast, then a rising major chord.
Signal Victory() {
  Signal s(1, kRate, 1.4);
  AddNoise(s, 0, 0.6, 1.0, 1800, 7, 0xD0E1u);
  AddKick(s, 0, 1.0, 140, 35, 0.6);
  const double chord[4] = {60, 64, 67, 72};
  for (int i = 0; i < 4; ++i) AddNote(s, {0.35 + 0.08 * i, 1.05 - 0.08 * i, Midi(chord[i]), 0, 0.45, 2.5, 0, Wave::kBell});
  Normalise(s, 0.8);
  return s;
}

Signal PlayerHit() {
  Signal s(1, kRate, 0.5);
  AddNote(s, {0, 0.5, 520, 90, 1.0, 4, 0, Wave::kSaw});
  AddNote(s, {0, 0.5, 540, 95, 0.7, 4, 0, Wave::kSquare});
  AddNoise(s, 0, 0.2, 0.6, 2500, 20, 0x15u);
  Normalise(s, 0.75);
  return s;
}

Signal Whoosh() {
  Signal s(1, kRate, 0.45);
  AddNote(s, {0, 0.45, 300, 1800, 0.8, 3, 0, Wave::kSquare});
  AddNoise(s, 0, 0.45, 0.5, 5000, 4, 0x5EEDu);
  Normalise(s, 0.7);
  return s;
}

Signal Blip(double from, double to, double seconds) {
  Signal s(1, kRate, seconds);
  AddNote(s, {0, seconds, from, to, 1.0, 6, 0, Wave::kSquare});
  Normalise(s, 0.4);
  return s;
}

// ---- The stage music ----

// A lively loop: drums, a bass line, chord stabs and a lead, eight bars of four beats. Every note
// wraps round, so the end joins the start.
Signal StageMusic() {
  constexpr int kMusicRate = 44100;
  const double beat = 60.0 / 150.0, bar = 4 * beat;
  const std::vector<std::array<int, 3>> chords = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 55, 59},
                                                  {57, 60, 64}, {53, 57, 60}, {50, 53, 57}, {52, 56, 59}};
  Signal s(2, kMusicRate, bar * static_cast<double>(chords.size()));
  // The lead: a motif of eighths that follows the chord, answered every other bar.
  static const int kLead[2][8] = {{2, 0, 1, 2, 3, 2, 1, 0}, {3, 3, 2, 1, 2, -1, 1, -1}};
  for (std::size_t b = 0; b < chords.size(); ++b) {
    const auto& c = chords[b];
    const double t0 = bar * static_cast<double>(b);
    for (int k = 0; k < 4; ++k) {
      const double t = t0 + beat * k;
      AddKick(s, t, k % 2 == 0 ? 0.9 : 0.5, 120, 45, 0.25, true);
      AddNoise(s, t + beat / 2, 0.06, 0.25, 9000, 60, 0x4A7u + static_cast<uint32_t>(b * 4 + k), 0.4, true);
      if (k % 2 == 1) AddNoise(s, t, 0.14, 0.45, 3000, 22, 0x5A4Eu + static_cast<uint32_t>(b), -0.2, true);  // snare
      // Bass on the beat and the off-beat.
      AddNote(s, {t, beat * 0.45, Midi(c[0] - 24), 0, 0.55, 5, 0, Wave::kSaw, true});
      AddNote(s, {t + beat / 2, beat * 0.4, Midi(c[k % 2 ? 2 : 0] - 12), 0, 0.35, 6, 0, Wave::kSaw, true});
      // Chord stabs on the off-beats.
      for (int n = 0; n < 3; ++n) {
        AddNote(s, {t + beat / 2, beat * 0.35, Midi(c[static_cast<std::size_t>(n)]), 0, 0.12, 9, n == 1 ? 0.5 : -0.5, Wave::kSquare, true});
      }
    }
    const int* lead = kLead[b % 2];
    for (int e = 0; e < 8; ++e) {
      if (lead[e] < 0) continue;
      const int note = lead[e] < 3 ? c[static_cast<std::size_t>(lead[e])] + 12 : c[0] + 24;
      AddNote(s, {t0 + beat / 2 * e, beat * 0.9, Midi(note), 0, 0.32, 4, 0.15, Wave::kBell, true});
    }
  }
  Normalise(s, 0.8);
  return s;
}

// ---- The stage voices ----

// Vowel formants (F1, F2, F3 in Hz).
using Vowel = std::array<double, 3>;
constexpr Vowel kA{800, 1200, 2500}, kI{300, 2300, 3000}, kU{350, 1250, 2300}, kE{500, 1900, 2600},
    kO{450, 850, 2400};

// A voice-like clip: a buzzing pulse with vibrato through three formant resonators, one syllable
// per vowel, the pitch rising (`lift` > 0, a call) or falling over the clip.
Signal Voice(double f0, double seconds, const std::vector<Vowel>& vowels, double lift, uint32_t seed) {
  Signal s(1, kRate, seconds);
  Random rng{seed};
  struct Resonator {
    double y1 = 0, y2 = 0;
    double Run(double x, double f, double bw) {
      const double r = std::exp(-kPi * bw / kRate), c = 2 * r * std::cos(2 * kPi * f / kRate);
      const double y = (1 - r) * x + c * y1 - r * r * y2;
      y2 = y1;
      y1 = y;
      return y;
    }
  } res[3];
  const double bandwidth[3] = {90, 110, 160}, gains[3] = {1.0, 0.6, 0.3};
  const double syllable = seconds / static_cast<double>(vowels.size());
  double phase = 0;
  for (int i = 0; i < s.Frames(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double pitch = f0 * (1 + 0.03 * std::sin(2 * kPi * 6 * t)) * (1 + lift * t / seconds);
    phase += pitch / kRate;
    phase -= std::floor(phase);
    const double source = (1 - 2 * phase) + 0.05 * rng.Uniform();
    const double pos = std::min(t / syllable, static_cast<double>(vowels.size()) - 1e-9);
    const auto k = static_cast<std::size_t>(pos);
    const double within = pos - static_cast<double>(k);
    const double blend = std::clamp((within - 0.7) / 0.3, 0.0, 1.0);
    const Vowel& a = vowels[k];
    const Vowel& b = vowels[std::min(k + 1, vowels.size() - 1)];
    double v = 0;
    for (int f = 0; f < 3; ++f) v += gains[f] * res[f].Run(source, a[f] + (b[f] - a[f]) * blend, bandwidth[f]);
    double env = std::sqrt(std::max(0.0, std::sin(kPi * std::min(1.0, within * 1.15))));
    env *= std::min({1.0, t / 0.02, (seconds - t) / 0.04});
    s.samples[static_cast<std::size_t>(i)] = static_cast<float>(v * env);
  }
  Normalise(s, 0.7);
  return s;
}

// The twenty stage voices by number (what the game plays them for in the comment): a cheerful
// speaker whose pitch and syllables suit the moment.
struct VoiceLine {
  double f0, seconds;
  std::vector<Vowel> vowels;
  double lift;
};
const VoiceLine kVoices[20] = {
    {300, 0.35, {kI, kE}, 0.2},             // 0, 1: a small capture
    {320, 0.40, {kO, kA}, 0.25},            //
    {300, 0.50, {kA, kI, kA}, 0.3},         // 2, 3: a good capture
    {330, 0.45, {kU, kA, kO}, 0.3},         //
    {310, 0.65, {kA, kA, kI, kO}, 0.45},    // 4, 5: a great capture
    {340, 0.60, {kE, kA, kI}, 0.5},         //
    {240, 0.70, {kA, kE, kO}, -0.25},       // 6: twenty seconds without cutting
    {280, 0.60, {kI, kO, kE}, 0.1},         // 7: time running out
    {260, 0.40, {kA, kU}, -0.4},            // 8: hit
    {330, 0.75, {kA, kI, kA, kO}, 0.4},     // 9: clear
    {220, 0.75, {kO, kA, kU}, -0.35},       // 10: game over
    {310, 0.45, {kO, kI}, 0.35},            // 11: power
    {290, 0.45, {kE, kI}, 0.2},             // 12: time
    {330, 0.55, {kA, kU, kI}, 0.3},         // 13: jingle
    {320, 0.35, {kI, kA}, 0.4},             // 14: speed-up
    {260, 0.50, {kE, kO, kI}, 0.1},         // 15: enemy bomb
    {350, 0.60, {kA, kA, kE}, 0.45},        // 16: three letters
    {320, 0.45, {kU, kE}, 0.25},            // 17: two letters
    {300, 0.35, {kI}, 0.2},                 // 18: one letter
    {280, 0.50, {kO, kE, kA}, 0.0},         // 19: spare
};

struct SoundFile {
  std::string path;  // below the game folder
  std::function<std::vector<uint8_t>()> make;
};

}  // namespace

bool WriteCaptureSounds(const std::string& gameDir, const std::string& stage) {
  const std::vector<SoundFile> files = {
      {"SOUND/kiri.wav", [] { return Wav(CutTick(), 16); }},
      {"SOUND/kakomi.wav", [] { return Wav(Arpeggio({79, 84, 88, 91}, 0.05, 0.5, Wave::kBell, 7), 16); }},
      {"SOUND/butukari.wav", [] { return Wav(Thump(0xB0B0u, 0.3, 1400, 14), 16); }},
      {"SOUND/01.wav", [] { return Wav(Thump(0x0001u, 0.9, 900, 4.5), 8); }},             // enemy bomb
      {"SOUND/02.wav", [] { return Wav(Blip(880, 1320, 0.08), 8); }},                      //
      {"SOUND/03.wav", [] { return Wav(Blip(660, 440, 0.1), 8); }},                        //
      {"SOUND/04.wav", [] { return Wav(JingleLoop(), 16); }},                              // jingle, looped
      {"SOUND/05.wav", [] { return Wav(Whoosh(), 8); }},                                   // speed-up
      {"SOUND/06.wav", [] { return Wav(Blip(1200, 1200, 0.06), 8); }},                     //
      {"SOUND/07.wav", [] { return Wav(Arpeggio({88, 88, 93}, 0.12, 0.6, Wave::kBell, 6), 16); }},  // time
      {"SOUND/08.wav", [] { return Wav(Arpeggio({72, 76, 79, 84, 88}, 0.08, 0.8, Wave::kSquare, 4), 16); }},  // life
      {"SOUND/09.wav", [] { return Wav(Arpeggio({91, 96}, 0.07, 0.4, Wave::kBell, 8), 16); }},  // letter
      {"SOUND/10.wav", [] { return Wav(Arpeggio({60, 67, 72, 79}, 0.06, 0.5, Wave::kSquare, 6), 16); }},  // power
      {"SOUND/11.wav", [] { return Wav(Siren(), 8); }},                                    // boss charging
      {"SOUND/12.wav", [] { return Wav(Crash(0x0012u, 0.9, 50), 8); }},                    // boss broken
      {"SOUND/13.wav", [] { return Wav(Crash(0x0013u, 1.2, 30), 8); }},                    //
      {"SOUND/14.wav", [] { return Wav(Victory(), 16); }},                                 // defeat finished
      {"SOUND/15.wav", [] { return Wav(PlayerHit(), 8); }},                                // player hit
      {"SOUND/16.wav", [] { return Wav(Blip(500, 750, 0.12), 8); }},                       //
      {std::string("SOUND/BGM/") + kCaptureMusic, [] { return Ogg(StageMusic(), 0.1f, 0x564C2001); }},
  };
  for (const auto& file : files) {
    if (!WriteGenerated(fs::Join(gameDir, file.path), file.make())) return false;
  }
  // The same twenty lines for each of the demo's three stages, a little higher or lower each.
  constexpr double kPitch[3] = {1.0, 1.15, 0.88};
  for (int s = 0; s < 3; ++s) {
    for (int v = 0; v < 20; ++v) {
      const VoiceLine& line = kVoices[v];
      char name[64];
      std::snprintf(name, sizeof name, "system/STAGEDATA/VOICE/STAGE%d/v%02d.wav", s + 1, v);
      const Signal voice = Voice(line.f0 * kPitch[s], line.seconds, line.vowels, line.lift,
                                 0x7000u + static_cast<uint32_t>(100 * s + v));
      if (!WriteGenerated(fs::Join(stage, name), Wav(voice, 8))) return false;
    }
  }
  return true;
}

}  // namespace demo
