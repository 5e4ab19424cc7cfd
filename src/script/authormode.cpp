#include "script/authormode.h"

#include <atomic>
#include <string>

#include "core/jtext.h"
#include "media/cinput.h"
#include "media/loosefirst.h"
#include "script/commandtable.h"
#include "script/interpreter.h"

namespace author {

namespace {

std::atomic<bool> g_enabled{false};
constexpr int kF5 = 0x3F;

bool IsMessage(std::string_view token) {
  const CommandRow* row = FindCommand(token);
  return row && row->word == "@text,";
}

// How many messages stand before the token at `pos`.
int MessagesBefore(CSCRIPT& script, int32_t pos) {
  script.SetPos(0);
  int n = 0;
  while (script.GetPos() < pos) {
    const std::string_view t = script.GetToken();
    if (t == "EOF") break;
    if (IsMessage(t)) ++n;
  }
  return n;
}

// Where message `n` (from 0) starts; the last message when there are fewer, -1 when none.
int32_t MessageAt(CSCRIPT& script, int n) {
  script.SetPos(0);
  int32_t last = -1;
  for (int k = 0;;) {
    const int32_t at = script.GetPos();
    const std::string_view t = script.GetToken();
    if (t == "EOF") return last;
    if (!IsMessage(t)) continue;
    if (k++ == n) return at;
    last = at;
  }
}

}  // namespace

void Enable() {
  g_enabled = true;
  loose::SetFirst(true);
}

bool Enabled() { return g_enabled; }

bool ReloadRequested() { return g_enabled && g_input.KeyPressed(kF5); }

bool ReloadScript(CINTERPRETER& in) {
  SAVEDATA record = in.saveData;
  const std::string name(SAVEDATA::Name(record.scriptName, sizeof record.scriptName));
  if (name.empty()) {
    in.ScriptLog("author mode: F5 before the first message; nothing to reload");
    return false;
  }
  // The message's number in the script as it was read; after a @load that no message followed,
  // the running script is another one and the number is taken from the file.
  CSCRIPT fresh;
  if (!fresh.Load(name)) {
    in.ScriptLog(jtext::Format("author mode: ERROR: Load fail [%s]", name.c_str()));
    return false;
  }
  const int n = MessagesBefore(in.script.GetName() == name ? in.script : fresh, record.scriptPos);
  const int32_t at = MessageAt(fresh, n);
  if (at < 0) {
    in.ScriptLog(jtext::Format("author mode: [%s] holds no message now; nothing to reload", name.c_str()));
    return false;
  }
  record.scriptPos = at;
  in.StopStorySounds();
  in.Restore(record);
  in.autoMode = in.skipMode = 0;
  in.ScriptLog(jtext::Format("author mode: reloaded [%s], message %d", name.c_str(), n + 1));
  return true;
}

}  // namespace author
