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
