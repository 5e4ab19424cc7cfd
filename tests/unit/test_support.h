// Helpers shared by the unit tests: a scratch folder and small file utilities.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "media/pkdformat.h"

class CPACK;

namespace testing_support {

// A fresh folder removed with everything in it when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

void WriteBytes(const std::string& path, std::string_view bytes);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::string ReadBytes(const std::string& path);
std::vector<uint8_t> Bytes(std::string_view s);

// The program's system package replaced by one built from `members` for the object's life.
class SystemPackage {
 public:
  explicit SystemPackage(const std::vector<pkd::Member>& members);
  ~SystemPackage();
  SystemPackage(const SystemPackage&) = delete;
  SystemPackage& operator=(const SystemPackage&) = delete;
  bool Opened() const { return opened_; }

 private:
  TempDir dir_;
  std::unique_ptr<CPACK> saved_;
  bool opened_ = false;
};

// UTF-8 source text as CP932 bytes.
std::string Sjis(std::string_view utf8);

// Runs a shell command; returns its exit status and puts its standard output in `out`.
int RunCommand(const std::string& command, std::string* out = nullptr);

}  // namespace testing_support
