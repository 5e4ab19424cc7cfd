// Feeds arbitrary bytes to the script tokeniser and walks the tokens as the interpreter would.
#include <cstdint>
#include <string>

#include "script/cscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSCRIPT script;
  script.LoadFromMemory("SCP\\fuzz.scp", data, size);
  std::string label;
  for (int i = 0; i < 100000; ++i) {
    std::string_view t = script.GetToken();
    if (t == "EOF") break;
    if (label.empty() && !t.empty() && t.back() == ':') label = "*" + std::string(t.substr(0, t.size() - 1));
  }
  if (!label.empty()) script.FindLabel(label);
  script.FindLabel("*x");
  script.SetPos(script.GetPos() / 2);
  script.GetToken();
  return 0;
}
