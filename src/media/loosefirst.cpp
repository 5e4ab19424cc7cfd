/*
 * Holds the author-mode switch in an atomic flag and, while it is on, resolves a member name to an
 * existing non-directory loose file.
 */
#include "media/loosefirst.h"

#include <atomic>

#include "platform/file.h"

namespace loose {

namespace {
std::atomic<bool> g_first{false};
}  // namespace

void SetFirst(bool on) { g_first = on; }
bool First() { return g_first; }

std::optional<std::string> Find(std::string_view name) {
  if (!g_first) return std::nullopt;
  auto native = fs::Resolve(name);
  if (!native || fs::IsDir(*native)) return std::nullopt;
  return native;
}

}  // namespace loose
