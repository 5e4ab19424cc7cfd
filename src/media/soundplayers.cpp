/*
 * Maps the settings' levels to volumes and applies them to the sound objects. A kind that is
 * switched off gets 0; otherwise its level, clamped to 0..8, indexes a level table. The Set
 * functions apply one volume to every player of a kind. HandOverSoundDevice gives each object the
 * device and then its start-up volume, and CreateSound does this only after the device was
 * created.
 */
#include "media/soundplayers.h"

#include <algorithm>

#include "core/systemdata.h"

namespace {

// The clamp keeps the table index in range; for example, level 12 reads entry 8 and level −3 reads
// entry 0.
int Level(int32_t level) { return std::clamp<int32_t>(level, 0, 8); }

}  // namespace

int MusicVolumeOf(const SYSTEMDATA& s) { return s.bgmOn ? kMusicVolumeTable[Level(s.bgmVolume)] : 0; }
int EffectVolumeOf(const SYSTEMDATA& s) { return s.seOn ? kEffectVolumeTable[Level(s.seVolume)] : 0; }
// Voices use the effect table, but with their own level and their own on/off switch.
int VoiceVolumeOf(const SYSTEMDATA& s) { return s.voiceOn ? kEffectVolumeTable[Level(s.voiceVolume)] : 0; }

void SetMusicVolume(int volume) {
  g_bgm.SetVolume(volume);
  g_captureBgm.SetVolume(volume);
}

void SetEffectVolume(int volume) {
  // All five effect channel arrays follow this volume, the capture game's voice clips included,
  // just as in HandOverSoundDevice.
  for (auto& channel : g_seSystem) channel.SetVolume(volume);
  for (auto& channel : g_seScript) channel.SetVolume(volume);
  for (auto& channel : g_seCaptureSingle) channel.SetVolume(volume);
  for (auto& channel : g_seCapture) channel.SetVolume(volume);
  for (auto& channel : g_seCaptureVoice) channel.SetVolume(volume);
}

void SetVoiceVolume(int volume) {
  for (auto& voice : g_voice) voice.SetVolume(volume);
}

void HandOverSoundDevice(audio::Mixer* device, const SYSTEMDATA& settings) {
  const int music = MusicVolumeOf(settings), effects = EffectVolumeOf(settings), voices = VoiceVolumeOf(settings);
  g_bgm.SetDevice(device);
  g_bgm.SetVolume(music);
  for (int i = 0; i < kSystemSeChannels; ++i) {
    g_seSystem[i].SetDevice(device);
    g_seSystem[i].SetVolume(effects);
  }
  for (int i = 0; i < kScriptSeChannels; ++i) {
    g_seScript[i].SetDevice(device);
    g_seScript[i].SetVolume(effects);
  }
  for (int i = 0; i < kVoicePlayers; ++i) {
    g_voice[i].SetDevice(device);
    g_voice[i].SetVolume(voices);
  }
  // The capture game's cut, capture and collision sounds and its music follow the settings too:
  // a player who switched effects or music off must not hear them at full volume.
  for (auto& channel : g_seCaptureSingle) {
    channel.SetDevice(device);
    channel.SetVolume(effects);
  }
  g_captureBgm.SetDevice(device);
  g_captureBgm.SetVolume(music);
  for (int i = 0; i < kCaptureSeChannels; ++i) {
    g_seCapture[i].SetDevice(device);
    g_seCapture[i].SetVolume(effects);
  }
  for (int i = 0; i < kCaptureVoiceChannels; ++i) {
    g_seCaptureVoice[i].SetDevice(device);
    // The capture game's voice clips take the effects volume, not the voice volume.
    g_seCaptureVoice[i].SetVolume(effects);
  }
}

bool CreateSound(const audio::OutputConfig& config, const SYSTEMDATA& settings) {
  // When creation fails, nothing is handed over and the sound objects are left unchanged.
  if (!g_sound.Create(config)) return false;
  HandOverSoundDevice(g_sound.Device(), settings);
  return true;
}
