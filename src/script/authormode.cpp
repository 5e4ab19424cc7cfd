#include "script/authormode.h"

#include <atomic>
#include <string>

#include "core/jtext.h"
#include "media/cfont.h"
#include "media/cinput.h"
#include "media/loosefirst.h"
#include "script/commandtable.h"
#include "script/interpreter.h"

namespace author {

namespace {

std::atomic<bool> g_enabled{false};
std::string g_error;  // CP932, "[script : line] text", empty when none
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
  std::string name(SAVEDATA::Name(record.scriptName, sizeof record.scriptName));
  // Before the first message there is no save point: the running script starts again.
  const bool fromStart = name.empty();
  if (fromStart) {
    name = in.script.GetName();
    SAVEDATA::SetName(record.scriptName, SAVEDATA::kNameSize, name);
    record.scriptPos = 0;
  }
  // The message's number in the script as it was read; after a @load that no message followed,
  // the running script is another one and the number is taken from the file.
  CSCRIPT fresh;
  if (!fresh.Load(name)) {
    in.ScriptLog(jtext::Format("ERROR: Load fail [%s] (author mode reload)", name.c_str()));
    return false;
  }
  const int n = fromStart ? -1 : MessagesBefore(in.script.GetName() == name ? in.script : fresh, record.scriptPos);
  const int32_t at = fromStart ? 0 : MessageAt(fresh, n);
  if (at < 0) {
    in.ScriptLog(jtext::Format("author mode: [%s] holds no message now; nothing to reload", name.c_str()));
    return false;
  }
  record.scriptPos = at;
  g_error.clear();
  in.StopStorySounds();
  in.Restore(record);
  in.autoMode = in.skipMode = 0;
  if (fromStart) {
    in.ScriptLog(jtext::Format("author mode: reloaded [%s] from its start", name.c_str()));
  } else {
    in.ScriptLog(jtext::Format("author mode: reloaded [%s], message %d", name.c_str(), n + 1));
  }
  return true;
}

void NoteLog(std::string_view script, int line, std::string_view text) {
  if (!g_enabled || text.rfind("ERROR", 0) != 0) return;
  g_error = jtext::Format("[%.*s : %d] ", static_cast<int>(script.size()), script.data(), line) + std::string(text) +
            " (F5 reloads)";
}

void DrawError(CFONT& font) {
  if (!g_enabled || g_error.empty()) return;
  // A shadow under the text keeps it readable over any picture.
  font.DrawText(g_error, {9, 5, 799, 29}, 0xFF000000, CFONT::kTextSingleLine);
  font.DrawText(g_error, {8, 4, 798, 28}, 0xFFFFE040, CFONT::kTextSingleLine);
}

}  // namespace author
