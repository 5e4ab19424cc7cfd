// The choices: `@select` waits as long as the player likes, `@battle_select` runs a clock and
// shows only the choices the story allows. Both fill the choice table and hand the rest to the
// story screen's draw step; TakeTarget sends the story where the taken choice leads.
#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "core/clog.h"
#include "core/jtext.h"
#include "script/commandtable.h"
#include "script/scriptargs.h"

using jtext::Format;
using jtext::Jp;
using Flow = CINTERPRETER::Flow;

namespace {

constexpr const char* kFirstLabels[CINTERPRETER::kChoices] = {"選択肢①", "選択肢②", "選択肢③", "選択肢④"};

// A text written in quotes because it holds blanks is shown without them.
std::string_view Unquoted(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

// Renders the label of choice `i` from its text; a text too long for a label shows nothing.
void BuildLabel(CINTERPRETER& in, int i) {
  CGLYPHLINE& label = in.choiceLabel[i];
  if (label.SetText(in.choiceText[i]) != 0) {
    in.ScriptLog(Format("choice %d: text of 64 characters or more is not shown", i + 1));
    label.SetText("");
  }
  label.Build();
}

void IgnoreExtraChoice(CINTERPRETER& in, std::string_view command, std::string_view entry) {
  in.ScriptLog(Format("%.*s: only four choices fit; '%.*s' is ignored", static_cast<int>(command.size()), command.data(),
                      static_cast<int>(entry.size()), entry.data()));
}

// Looks for "{" and reports its absence; false when the script ended first.
bool OpenBlock(CINTERPRETER& in, const char* command) {
  if (in.SkipTo("{") != "EOF") return true;
  g_log.LogMessage(1, Format("not found { in %s", command));
  return false;
}

// What both choice commands do once their entries are read; false when there is nothing to
// choose, so the story goes on rather than waiting for ever.
bool StartChoice(CINTERPRETER& in, int32_t count, int32_t state, const char* command) {
  in.choiceCount = count;
  in.choiceSel = 0;
  in.RecordReadLine();
  if (count == 0) {
    in.ScriptLog(Format("%s without choices: the story goes on", command));
    return false;
  }
  in.StopAutoAndSkipAtChoice();
  in.waitState = state;
  return true;
}

}  // namespace

void CINTERPRETER::CreateChoiceLabels(gfx::Device* device) {
  for (int i = 0; i < kChoices; ++i) {
    choiceText[i] = Jp(kFirstLabels[i]);
    choiceLabel[i].SetColor(0x0FFF);
    if (choiceLabel[i].Create(device)) {
      choiceLabel[i].SetText(choiceText[i]);
      choiceLabel[i].Build();
    }
  }
}

void CINTERPRETER::StopAutoAndSkipAtChoice() {
  if (!AutoAtChoice()) autoMode = 0;
  if (!SkipAtChoice()) skipMode = 0;
}

void CINTERPRETER::TakeTarget(std::string_view target) {
  if (target.empty() || target.front() != '*') {
    const std::string path = "SCP\\" + std::string(target) + ".scp";
    // Read aside first: a choice whose script is missing goes on where the story stands.
    CSCRIPT next;
    if (next.Load(path)) {
      script = std::move(next);
      ScriptLog(Format("Load Script [%s]", path.c_str()));
    } else {
      ScriptLog(Format("ERROR: Load fail [%s]", path.c_str()));
    }
    return;
  }
  JumpToLabel(target);
}

namespace cmd {

Flow Select(CINTERPRETER& in, std::string_view) {
  if (!OpenBlock(in, "@select")) return Flow::kEnd;
  int32_t count = 0;
  for (;;) {
    const std::string_view token = in.script.GetToken();
    if (token == "}") break;
    if (token == "EOF") {
      g_log.LogMessage(1, "not found } in @select");
      break;
    }
    const std::size_t comma = token.find(',');
    if (token == "\n" || comma == std::string_view::npos) continue;
    if (count == CINTERPRETER::kChoices) {
      IgnoreExtraChoice(in, "@select", token);
      continue;
    }
    in.choiceText[count].assign(Unquoted(token.substr(0, comma)));
    in.choiceTarget[count].assign(token.substr(comma + 1));
    ++count;
  }
  for (int i = 0; i < count; ++i) BuildLabel(in, i);
  StartChoice(in, count, CINTERPRETER::kChoice, "@select");
  return Flow::kEnd;
}

Flow BattleSelect(CINTERPRETER& in, std::string_view token) {
  if (!OpenBlock(in, "@battle_select")) return Flow::kEnd;
  int32_t count = 0;
  bool closed = false;
  for (;;) {
    const std::string_view entry = in.script.GetToken();
    if (entry == "EOF") {
      g_log.LogMessage(1, "not found } in @battle_select");
      break;
    }
    if (entry == "\n") continue;
    if (const std::size_t close = entry.find("},"); close != std::string_view::npos) {
      // "},seconds,target"
      const std::string_view rest = entry.substr(close + 2);
      const std::size_t comma = rest.find(',');
      const int64_t seconds = args::Number(rest.substr(0, comma));
      constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
      in.battleLimit = static_cast<int32_t>(std::clamp<int64_t>(seconds * 1000, -kMax, kMax));
      in.choiceTarget[CINTERPRETER::kChoices].assign(comma == std::string_view::npos ? std::string_view()
                                                                                       : rest.substr(comma + 1));
      if (comma == std::string_view::npos) args::ReportBadArgument(in, token, entry);
      closed = true;
      break;
    }
    const std::size_t first = entry.find(',');
    const std::size_t second = first == std::string_view::npos ? first : entry.find(',', first + 1);
    if (second == std::string_view::npos) {
      args::ReportBadArgument(in, token, entry);
      continue;
    }
    if (count == CINTERPRETER::kChoices) {
      IgnoreExtraChoice(in, "@battle_select", entry);
      continue;
    }
    std::string_view need = entry.substr(second + 1);
    need = need.substr(0, need.find(','));
    in.choiceText[count].assign(Unquoted(entry.substr(0, first)));
    in.choiceTarget[count].assign(entry.substr(first + 1, second - first - 1));
    in.choiceNeed[count] = args::Number(need);
    ++count;
  }
  if (!closed) {
    // Without its closing entry there is no time limit and no timeout target: the clock never
    // runs out.
    in.battleLimit = std::numeric_limits<int32_t>::max();
    in.choiceTarget[CINTERPRETER::kChoices].clear();
  }
  for (int i = 0; i < count; ++i) BuildLabel(in, i);
  in.battleElapsed = 0;
  in.battleLastBeep = 0;
  if (StartChoice(in, count, CINTERPRETER::kTimedChoice, "@battle_select")) in.ChoiceClockSound(true);
  return Flow::kEnd;
}

}  // namespace cmd
