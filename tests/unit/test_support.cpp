/*
 * Implements the shared unit-test helpers. TempDir makes a unique folder under the system temp
 * directory and deletes it with its contents on destruction. The byte helpers write and read files
 * unchanged, creating parent folders on write. SystemPackage copies the global g_packSystem,
 * builds a package from the given members into its own folder and opens it, and its destructor
 * assigns the copy back.
 */
#include "test_support.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "media/cpack.h"
#include "platform/encoding.h"

namespace testing_support {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "velkor-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so it writes through tmpl.data(); on failure the
  // constructor throws before any folder needs cleaning up.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner rights go back on the folder first so remove_all can delete its entries even if a test
  // made it read-only; the error_code overloads keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(path_, ec);
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteBytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::string Sjis(std::string_view utf8) {
  auto s = enc::Utf8ToCp932(utf8);
  if (!s) throw std::runtime_error("no CP932 form");
  return *s;
}

int RunCommand(const std::string& command, std::string* out) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  std::string text;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  int status = pclose(p);
  if (out) *out = std::move(text);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SystemPackage::SystemPackage(const std::vector<pkd::Member>& members)
    : saved_(std::make_unique<CPACK>(g_packSystem)) {
  const auto bytes = pkd::Build(members);
  // If the build fails nothing is opened, Opened() stays false, and the destructor still assigns
  // back the untouched copy.
  if (!bytes) return;
  WriteBytes(dir_ / "system.pkd", *bytes);
  opened_ = g_packSystem.OpenFile(dir_ / "system.pkd");
}

SystemPackage::~SystemPackage() { g_packSystem = *saved_; }

}  // namespace testing_support
