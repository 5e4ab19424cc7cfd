// The program's sound objects: the device holder, the sound-effect channels and the stream
// players. They are defined together, after the device holder, so that they are destroyed
// before it and before the mixer.
#pragma once

#include "media/coggstream.h"
#include "media/csechannel.h"
#include "media/csound.h"

struct SYSTEMDATA;

inline constexpr int kSystemSeChannels = 16;
inline constexpr int kScriptSeChannels = 16;
inline constexpr int kCaptureSingleSeChannels = 6;
inline constexpr int kCaptureSeChannels = 20;
inline constexpr int kCaptureVoiceChannels = 20;
inline constexpr int kVoicePlayers = 16;

// Interface sounds of the adventure screens (title, configuration, galleries).
extern CSECHANNEL g_seSystem[kSystemSeChannels];
// Script sound effects (the script commands, save and load).
extern CSECHANNEL g_seScript[kScriptSeChannels];
// The capture game's single effects, its effects and its stage voice clips.
extern CSECHANNEL g_seCaptureSingle[kCaptureSingleSeChannels];
extern CSECHANNEL g_seCapture[kCaptureSeChannels];
extern CSECHANNEL g_seCaptureVoice[kCaptureVoiceChannels];
// Story and title music, sound mode.
extern COGGSTREAM g_bgm;
// The script's voices.
extern COGGSTREAM g_voice[kVoicePlayers];
// The capture game's music.
extern COGGSTREAM g_captureBgm;

// Creates the sound device for `config` and hands it to every sound object, with the start-up
// volumes from `settings` (a kind switched off gets volume 0). False without sound.
bool CreateSound(const audio::OutputConfig& config, const SYSTEMDATA& settings);
// Hands `device` to every sound object and sets the start-up volumes.
void HandOverSoundDevice(audio::Mixer* device, const SYSTEMDATA& settings);

// Volume values of the settings' levels (0 when the kind is switched off).
int MusicVolumeOf(const SYSTEMDATA& settings);
int EffectVolumeOf(const SYSTEMDATA& settings);
int VoiceVolumeOf(const SYSTEMDATA& settings);

// A volume heard at once from every player of its kind (values as the level tables give them).
// Music: the story music and the capture game's; effects: every sound-effect channel.
void SetMusicVolume(int volume);
void SetEffectVolume(int volume);
void SetVoiceVolume(int volume);
