// The sound words: the script's eight effect channels and the music. Each records in the save
// record which file a channel holds and whether it plays and loops, so a loaded game restarts
// them.
#include <algorithm>
#include <string>

#include "core/clog.h"
#include "core/jtext.h"
#include "core/systemdata.h"
#include "media/soundplayers.h"
#include "platform/clock.h"
#include "script/commandtable.h"
#include "script/scriptargs.h"

using jtext::Format;
using Flow = CINTERPRETER::Flow;

namespace {

// Bounds the channel numbers ReadChannel accepts, and so bounds every index the handlers below use
// on g_seScript and on the save record's per-channel arrays.
constexpr int kChannels = 8;

// "ch" or "ch,rest": the channel (0..7) and what follows its comma. False (reported) when the
// channel is out of range or a wanted second field is missing.
bool ReadChannel(CINTERPRETER& in, std::string_view command, std::string_view argument, bool wantsSecond,
                 int& channel, std::string_view& second) {
  // Only the first comma splits. In "2,door,old.wav" the channel is "2" and the second field keeps
  // "door,old.wav"; with no comma the second field is empty.
  std::size_t comma = argument.find(',');
  std::string_view first = argument.substr(0, comma);
  second = comma == std::string_view::npos ? std::string_view{} : argument.substr(comma + 1);
  channel = args::Number(first);
  // The digit check rejects "", "-1" or "3x" outright, whatever args::Number makes of them;
  // together with the range test, only 0..7 gets through.
  bool digits = !first.empty() && first.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits || channel < 0 || channel >= kChannels || (wantsSecond && comma == std::string_view::npos)) {
    args::ReportBadArgument(in, command, argument);
    return false;
  }
  return true;
}

// Callers pass only a channel that ReadChannel has accepted; the index is not checked here.
std::string ChannelName(int channel) { return g_seScript[channel].GetName(); }

}  // namespace

namespace cmd {

Flow SeLoad(CINTERPRETER& in, std::string_view token) {
  std::string argument(in.script.GetToken());
  int channel;
  std::string_view file;
  if (!ReadChannel(in, token, argument, true, channel, file)) return Flow::kEnd;
  CSECHANNEL& se = g_seScript[channel];
  se.Stop();
  std::string path = "SOUND\\SE\\" + std::string(file);
  const uint32_t start = sys::NowMs();
  // The name is recorded and both play flags cleared before the load is tried. A failed load
  // therefore still leaves the name in the save record, with the channel marked idle until
  // @se_play or @se_loop succeeds.
  SAVEDATA::SetName(in.saveData.seFiles[channel], SAVEDATA::kNameSize, file);
  in.saveData.seActive[channel] = in.saveData.seLoop[channel] = 0;
  if (se.LoadFile(path)) {
    in.ScriptLog(Format("SE loaded.. [%s](DISK %dms)", path.c_str(), static_cast<int>(sys::NowMs() - start)));
  } else {
    in.ScriptLog(Format("@se_load failed. %s", path.c_str()));
  }
  return Flow::kEnd;
}

Flow SePlay(CINTERPRETER& in, std::string_view token) {
  std::string argument(in.script.GetToken());
  int channel;
  std::string_view unused;
  if (!ReadChannel(in, token, argument, false, channel, unused)) return Flow::kNext;
  CSECHANNEL& se = g_seScript[channel];
  se.Stop();
  // The saved flags change only when play succeeds; a failed play leaves them as they were.
  if (se.Play(false)) {
    in.ScriptLog(Format("@se_play %s", ChannelName(channel).c_str()));
    in.saveData.seActive[channel] = 1;
    in.saveData.seLoop[channel] = 0;
  } else {
    in.ScriptLog(Format("@se_play failed. %s", ChannelName(channel).c_str()));
  }
  return Flow::kNext;
}

Flow SeLoop(CINTERPRETER& in, std::string_view token) {
  std::string argument(in.script.GetToken());
  int channel;
  std::string_view unused;
  if (!ReadChannel(in, token, argument, false, channel, unused)) return Flow::kNext;
  // Unlike @se_play, the channel is not stopped first. On success both saved flags become 1, so a
  // loaded game restarts the sound looping.
  if (g_seScript[channel].Play(true)) {
    in.ScriptLog(Format("@se_loop %s", ChannelName(channel).c_str()));
    in.saveData.seActive[channel] = in.saveData.seLoop[channel] = 1;
  } else {
    in.ScriptLog(Format("@se_loop failed. %s", ChannelName(channel).c_str()));
  }
  return Flow::kNext;
}

Flow SeStop(CINTERPRETER& in, std::string_view token) {
  std::string argument(in.script.GetToken());
  int channel;
  std::string_view unused;
  if (!ReadChannel(in, token, argument, false, channel, unused)) return Flow::kNext;
  g_seScript[channel].Stop();
  in.saveData.seActive[channel] = in.saveData.seLoop[channel] = 0;
  in.ScriptLog(Format("@se_stop %s", ChannelName(channel).c_str()));
  return Flow::kNext;
}

// The level 0..100 shapes the channel's fades and scales its loudness within the effect
// volume the player chose.
Flow SeVolume(CINTERPRETER& in, std::string_view token) {
  std::string argument(in.script.GetToken());
  int channel;
  std::string_view level;
  if (!ReadChannel(in, token, argument, true, channel, level)) return Flow::kNext;
  // Out-of-range levels are clamped, then scale the player's effect volume with integer division.
  // Effect volume 80 at level 50 gives 80*50/100 = 40, and level 0 gives 0.
  int a = std::clamp(args::Number(level), 0, 100);
  g_seScript[channel].SetLevel(a);
  g_seScript[channel].SetVolume(EffectVolumeOf(g_systemData) * a / 100);
  return Flow::kNext;
}

// The channels fade in three speeds; the duration picks the nearest one.
Flow SeFadeOut(CINTERPRETER& in, std::string_view token) {
  std::string argument(in.script.GetToken());
  int channel;
  std::string_view duration;
  if (!ReadChannel(in, token, argument, true, channel, duration)) return Flow::kNext;
  const int32_t ms = args::Duration(in, token, duration);
  // The flags are cleared as the fade begins, so a save taken while the sound fades does not bring
  // it back.
  in.saveData.seActive[channel] = in.saveData.seLoop[channel] = 0;
  // While skipping, the channel stops at once instead of fading.
  if (in.skipMode || in.skipHeld) {
    g_seScript[channel].Stop();
  } else {
    // Durations map to fade speeds: 500 ms gives 0, 1000 ms gives 1, and 2150 ms or more gives 2.
    g_seScript[channel].FadeOut(ms < 750 ? 0 : ms < 2150 ? 1 : 2);
  }
  return Flow::kNext;
}

Flow BgmPlay(CINTERPRETER& in, std::string_view) {
  std::string file(in.script.GetToken());
  std::string path = "SOUND\\BGM\\" + file;
  g_bgm.Stop();
  const uint32_t start = sys::NowMs();
  SAVEDATA::SetName(in.saveData.bgmFile, SAVEDATA::kNameSize, file);
  in.saveData.bgmPlaying = in.saveData.bgmLoop = 0;
  // A nonzero return from Open is failure; the command then ends with the name saved but both
  // flags at 0.
  if (g_bgm.Open(path) != 0) {
    in.ScriptLog(Format("@bgm_play failed. %s", path.c_str()));
    return Flow::kEnd;
  }
  in.ScriptLog(Format("BGM loaded.. [%s](DISK %dms)", path.c_str(), static_cast<int>(sys::NowMs() - start)));
  // Music always plays looping; the flags turn to 1 only when play starts.
  if (g_bgm.Play(true)) {
    in.saveData.bgmPlaying = in.saveData.bgmLoop = 1;
  } else {
    in.ScriptLog(Format("@bgm_play failed. %s", path.c_str()));
  }
  return Flow::kEnd;
}

Flow BgmStop(CINTERPRETER& in, std::string_view) {
  const int32_t n = args::Number(in.script.GetToken());
  in.saveData.bgmPlaying = 0;
  // A value of 0, or skipping, stops at once, and 1..3 picks fade speed 0..2. Any other number
  // leaves the music as it is, though bgmPlaying is still cleared; bgmLoop is never touched here.
  if (n == 0 || in.skipMode || in.skipHeld) {
    g_bgm.Stop();
  } else if (n >= 1 && n <= 3) {
    g_bgm.FadeOut(n - 1);
  }
  return Flow::kNext;
}

}  // namespace cmd
