#include "core/paths.h"

namespace {
std::string g_userDir;
}

std::string GetProgramDir() { return {}; }
std::string GetUserDir() { return g_userDir; }
std::string GetWorkDir() { return g_userDir; }

void SetUserDir(const std::string& nativeDir) {
  g_userDir = nativeDir;
  if (!g_userDir.empty() && g_userDir.back() != '/') g_userDir += '/';
}

std::string UserFolderName(std::string_view titleUtf8) {
  std::string name(titleUtf8);
  for (char& c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '/' || b < 0x20 || b == 0x7F) c = '_';
  }
  for (char& c : name) {
    if (c != '.') break;
    c = '_';
  }
  // Titles are at most 99 CP932 bytes, well within a file name's 255; longer text is cut at a
  // character's start all the same.
  constexpr std::size_t kMaxName = 200;
  if (name.size() > kMaxName) {
    std::size_t cut = kMaxName;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return name.empty() ? "untitled" : name;
}
