// scptool: shows how the engine's script reader cuts a script into tokens.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "media/cpack.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "script/cscript.h"
#include "core/clog.h"

namespace {

int Usage() {
  std::fputs("usage: scptool tokens [--pkd PACKAGE] FILE\n", stderr);
  return 1;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "scptool: %s\n", message.c_str());
  return 1;
}

// The token with backslash, line feed and carriage return escaped and the rest in UTF-8.
std::string Show(std::string_view token) {
  std::string out, run;
  auto flush = [&] {
    out += enc::Cp932ToUtf8(run);
    run.clear();
  };
  for (std::size_t i = 0; i < token.size(); ++i) {
    char c = token[i];
    if (enc::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < token.size()) {
      run += c;
      run += token[++i];
    } else if (c == '\\' || c == '\n' || c == '\r') {
      flush();
      out += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : "\\r";
    } else {
      run += c;
    }
  }
  flush();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "tokens") != 0) return Usage();
  const char* pkdPath = nullptr;
  const char* file = nullptr;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pkd") == 0 && i + 1 < argc) {
      pkdPath = argv[++i];
    } else if (!file) {
      file = argv[i];
    } else {
      return Usage();
    }
  }
  if (!file) return Usage();

  CSCRIPT script;
  if (pkdPath) {
    CPACK pack;
    if (!pack.OpenFile(pkdPath)) return Fail(std::string("cannot open package ") + pkdPath);
    auto name = enc::Utf8ToCp932(file);
    if (!name) return Fail(std::string("name has no Shift-JIS form: ") + file);
    if (pack.GetSize(*name) < 0) return Fail(std::string("no member ") + file + " in " + pkdPath);
    script.Load(*name, pack);
  } else {
    std::vector<uint8_t> data;
    if (!fs::ReadFile(file, data)) return Fail(std::string("cannot read ") + file);
    script.LoadFromMemory(file, data.data(), data.size());
  }
  for (;;) {
    std::string_view t = script.GetToken();
    std::printf("%d\t%s\n", script.GetLine(), Show(t).c_str());
    if (t == "EOF") break;
  }
  for (const auto& line : g_log.Lines()) std::fprintf(stderr, "%s", enc::Cp932ToUtf8(line).c_str());
  return 0;
}
