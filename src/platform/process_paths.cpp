/*
 * Finds the executable's folder through /proc/self/exe and the current folder through getcwd, each
 * read into a 4096-byte buffer, and joins relative paths onto a base folder.
 */
#include "platform/process_paths.h"

#include <unistd.h>

#include <vector>

namespace fs {

std::string ExecutableDir() {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // A result that fills the whole buffer may be truncated, so it is treated as failure.
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  const std::string exe(buffer.data(), static_cast<std::size_t>(n));
  const std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

std::string CurrentDir() {
  std::vector<char> buffer(4096);
  if (!::getcwd(buffer.data(), buffer.size())) return {};
  return buffer.data();
}

std::string FromFolder(const std::string& base, const std::string& path) {
  // An empty base leaves the path unchanged.
  if (path.empty() || path.front() == '/' || base.empty()) return path;
  return base.back() == '/' ? base + path : base + "/" + path;
}

}  // namespace fs
