// The words that steer the story: the capture game's call, conditions, variables, rollback,
// the ending, waits, loads, jumps, the return to the title and the CG flag blocks.
#include <algorithm>
#include <string>

#include "core/clog.h"
#include "core/jtext.h"
#include "platform/encoding.h"
#include "script/commandtable.h"
#include "script/scriptargs.h"

using jtext::Format;
using jtext::Jp;
using Flow = CINTERPRETER::Flow;

namespace cmd {

// The token after the command names the stage handed to StartCapture.
Flow CallVelkor(CINTERPRETER& in, std::string_view) {
  std::string stage(in.script.GetToken());
  in.StartCapture(stage);
  return Flow::kEnd;
}

Flow If(CINTERPRETER& in, std::string_view) { return in.RunCondition(); }

Flow Variable(CINTERPRETER& in, std::string_view token) { return in.RunVariable(token); }

Flow RollbackOff(CINTERPRETER& in, std::string_view) {
  // Sets both the running flag and the save record's copy, so a game saved afterwards keeps the
  // setting.
  in.rollback = in.saveData.rollback = 0;
  return Flow::kNext;
}

Flow RollbackOn(CINTERPRETER& in, std::string_view) {
  in.rollback = in.saveData.rollback = 1;
  return Flow::kNext;
}

Flow EndingStart(CINTERPRETER& in, std::string_view) {
  in.endingActive = 1;
  return Flow::kEnd;
}

Flow Exit(CINTERPRETER&, std::string_view) {
  g_log.LogMessage(1, "Starting QUIZ MODE");
  return Flow::kEnd;
}

Flow OmoideFlagSet(CINTERPRETER& in, std::string_view) {
  const int32_t n = args::Number(in.script.GetToken());
  // Numbers outside 1 to 20 are logged and the command is passed over without setting a flag.
  if (n < 1 || n > 20) {
    in.ScriptLog(Format(Jp("@OMOIDE_FLAG_SET に指定できる数値(1-20)ではありません。 -> %d").c_str(), n));
    return Flow::kNext;
  }
  in.SetOmoideFlag(n);
  in.ScriptLog(Format(Jp("思い出フラグ[%d]を設定しました。").c_str(), n));
  return Flow::kNext;
}

// Shows the click mark and resets autoElapsed before the interpreter waits in kMessageShown.
Flow Keywait(CINTERPRETER& in, std::string_view) {
  in.pageResult = CTEXTBOX::kMessageShown;
  in.textBox.ShowClickMark(true);
  in.autoElapsed = 0;
  in.waitState = CINTERPRETER::kMessageShown;
  return Flow::kEnd;
}

// The length comes from args::Duration, and the elapsed count is cleared so each wait runs its
// full length.
Flow Wait(CINTERPRETER& in, std::string_view token) {
  std::string_view argument = in.script.GetToken();
  in.waitLength = args::Duration(in, token, argument);
  in.waitElapsed = 0;
  in.waitActive = 1;
  return Flow::kEnd;
}

Flow Load(CINTERPRETER& in, std::string_view) {
  std::string name(in.script.GetToken());
  in.RecordReadLine();
  std::string path = "SCP\\" + name;
  // "intro" becomes SCP\intro.scp while "intro.scp" is kept as it is; any name containing .scp
  // anywhere gets no suffix.
  if (name.find(".scp") == std::string::npos) path += ".scp";
  // The wait state moves to kRun only when the script loaded; a failed load is logged by
  // LoadScript.
  if (in.LoadScript(path)) in.waitState = CINTERPRETER::kRun;
  return Flow::kEnd;
}

Flow Jump(CINTERPRETER& in, std::string_view) {
  in.JumpToLabel(in.script.GetToken());
  return Flow::kNext;
}

Flow QuitToOp(CINTERPRETER& in, std::string_view) {
  in.RecordReadLine();
  in.ReturnToTitle();
  return Flow::kEnd;
}

Flow FlagIf(CINTERPRETER& in, std::string_view) {
  std::string name(in.script.GetToken());
  bool seen = false;
  if (!in.LookUpCg(name, seen)) {
    in.ScriptLog(Format(Jp("フラグのないファイル名です。 : %s").c_str(), name.c_str()));
    return Flow::kNext;
  }
  // A CG already seen runs the block and one not yet seen skips to #endif; a name with no flag,
  // handled above, also runs it.
  if (seen) return Flow::kNext;
  // Without a matching #endif the script ran out, so the command ends here after the log line.
  if (in.SkipTo("#endif") == "EOF") {
    in.ScriptLog(Jp("#ifに対応する#endifがありません。"));
    return Flow::kEnd;
  }
  return Flow::kNext;
}

Flow FlagEndif(CINTERPRETER&, std::string_view) { return Flow::kNext; }

Flow CgQuit(CINTERPRETER& in, std::string_view) {
  in.OpenCgGallery();
  return Flow::kEnd;
}

// Takes its argument and does nothing more.
Flow Shadow(CINTERPRETER& in, std::string_view) {
  in.script.GetToken();
  return Flow::kNext;
}

// The comment shown with a save: at most 62 bytes, each "\" a line break.
Flow SetComment(CINTERPRETER& in, std::string_view) {
  std::string comment(in.script.GetToken());
  if (comment.size() >= 2 && comment.front() == '"' && comment.back() == '"') comment = comment.substr(1, comment.size() - 2);
  // Clears the whole field so that no byte of an older, longer comment is left after the new one.
  std::fill(std::begin(in.saveData.comment), std::end(in.saveData.comment), '\0');
  // Stepping by whole characters means only a backslash that begins a character is changed, never
  // the second byte of a double-byte one.
  for (std::size_t i = 0; i < comment.size(); i += enc::CharLength(std::string_view(comment).substr(i))) {
    if (comment[i] == '\\') comment[i] = '\n';
  }
  SAVEDATA::SetName(in.saveData.comment, sizeof in.saveData.comment, comment);
  return Flow::kEnd;
}

}  // namespace cmd

void CINTERPRETER::ResumeFromCapture(std::string_view background, std::string_view script) {
  const int front = stage.bg.Front();
  const std::string picture = "STAGEDATA\\BG\\" + std::string(background) + ".png";
  // The background goes into the front buffer; if it cannot be loaded, that buffer is blanked
  // rather than keeping the old picture.
  if (!stage.bg.SubBGLoadFromPNG(front, picture)) stage.bg.Blank(front);
  // The save record names story backgrounds only; a saved game reloads this one blank.
  SAVEDATA::SetName(saveData.bgFiles[front], SAVEDATA::kNameSize, "");
  // Unlike @load, no .scp suffix is added here, so the name must carry it.
  if (LoadScript("SCP\\" + std::string(script))) waitState = kRun;
}

bool CINTERPRETER::LoadScript(const std::string& path) {
  if (!script.Load(path)) {
    ScriptLog(Format("ERROR: Load fail [%s]", path.c_str()));
    return false;
  }
  ScriptLog(Format("Load Script [%s]", path.c_str()));
  return true;
}
