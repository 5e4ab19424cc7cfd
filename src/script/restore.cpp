// Taking a story back to a save record: the load of a saved game and the history's jump back.
#include <string>

#include "core/clog.h"
#include "core/jtext.h"
#include "media/soundplayers.h"
#include "platform/clock.h"
#include "script/interpreter.h"

namespace {

constexpr int kStoryChannels = 8;

}  // namespace

void CINTERPRETER::StopStorySounds() {
  g_bgm.Stop();
  for (int k = 0; k < kStoryChannels; ++k) {
    if (g_seScript[k].IsPlaying()) g_seScript[k].FadeOut(1);
    if (g_voice[k].IsPlaying()) g_voice[k].Stop();
  }
}

void CINTERPRETER::Restore(const SAVEDATA& record) {
  // A timed choice left this way is not taken: its ticking ends here.
  if (waitState == kTimedChoice) ChoiceClockSound(false);
  // Every picture the record names is decoded again.
  stage.bg.ForgetPaths();
  for (int s = 0; s < CCHRLAYER::kSlots; ++s) {
    for (auto& path : stage.chr.At(s).path) path.clear();
  }
  saveData = record;
  stage.StopAnimations();

  // The background: each buffer the record names; a buffer it leaves unnamed is blank, or a
  // picture of the title or of the game before would show through.
  stage.bg.SetFront(record.bgFront);
  for (int b = 0; b < 2; ++b) {
    const std::string_view name = SAVEDATA::Name(record.bgFiles[b], sizeof record.bgFiles[b]);
    if (name.empty() || !stage.bg.SubBGLoadFromPNG(b, "BG\\" + std::string(name))) stage.bg.Blank(b);
  }
  for (int s = 0; s < CCHRLAYER::kSlots; ++s) {
    CCHRLAYER::Slot& slot = stage.chr.At(s);
    slot.front = record.chrFront[s] & 1;
    slot.visible = record.chrVisible[s] ? 1 : 0;
    stage.chr.SetPosition(s, record.chrPosIndex[s]);
    slot.alpha[0] = slot.alpha[1] = 255;
    for (int b = 0; b < 2; ++b) {
      const std::string_view name = SAVEDATA::Name(record.chrFiles[s][b], sizeof record.chrFiles[s][b]);
      if (!name.empty()) {
        stage.chr.SubChrLoadFromPNG(s, b, "CHR\\" + std::string(name));
      } else {
        slot.picture[b].Fill(0);
      }
    }
  }
  if (record.animeRunning) stage.chr.AnimeStart(sys::NowMs());
  waitActive = 0;
  waitElapsed = waitLength = 0;

  // Music and the looping effects start again; an effect that played once stays silent.
  saveData.bgmPlaying = saveData.bgmLoop = 0;
  for (int k = 0; k < kStoryChannels; ++k) saveData.seActive[k] = saveData.seLoop[k] = 0;
  const std::string_view music = SAVEDATA::Name(record.bgmFile, sizeof record.bgmFile);
  g_bgm.Stop();
  if (!music.empty() && g_bgm.Open("SOUND\\BGM\\" + std::string(music)) == 0 && record.bgmPlaying &&
      g_bgm.Play(record.bgmLoop != 0)) {
    saveData.bgmPlaying = 1;
    saveData.bgmLoop = record.bgmLoop;
    ScriptLog(jtext::Format("restore: BGM [%s]", std::string(music).c_str()));
  }
  for (int k = 0; k < kStoryChannels; ++k) {
    g_seScript[k].Stop();
    g_voice[k].Stop();
    const std::string_view name = SAVEDATA::Name(record.seFiles[k], sizeof record.seFiles[k]);
    if (name.empty() || !g_seScript[k].LoadFile("SOUND\\SE\\" + std::string(name))) continue;
    if (record.seActive[k] && record.seLoop[k] && g_seScript[k].Play(true)) {
      saveData.seActive[k] = saveData.seLoop[k] = 1;
      ScriptLog(jtext::Format("restore: @se_loop %s", g_seScript[k].GetName().c_str()));
    }
  }

  // The script at the message that took the record: the next step runs that message again.
  const std::string scriptName(SAVEDATA::Name(record.scriptName, sizeof record.scriptName));
  if (script.Load(scriptName)) {
    script.SeekWithLine(record.scriptPos);
    ScriptLog(jtext::Format("restore: [%s] at token %d", scriptName.c_str(), record.scriptPos));
  } else {
    ScriptLog(jtext::Format("ERROR: Load fail [%s]", scriptName.c_str()));
  }
  ifStack.clear();
  waitState = returnState = kRun;
  windowHiddenByUser = 0;
  windowHiddenByScript = record.textBoxShown ? 0 : 1;
  textBox.visible = record.textBoxShown != 0;
  textBox.Advance(CTEXTBOX::kClear);
  textBox.ShowClickMark(false);
  textBox.SetAlpha(255);
  voices.Set({});
  history.Clear();
}
