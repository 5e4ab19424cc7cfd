/*
 * Records the one live AppHost so Host() can return it.
 */
#include "core/apphost.h"

namespace {
AppHost* g_host = nullptr;
}

AppHost::AppHost() { g_host = this; }
AppHost::~AppHost() {
  if (g_host == this) g_host = nullptr;
}

AppHost& Host() { return *g_host; }
