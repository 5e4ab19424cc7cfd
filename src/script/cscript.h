// A script file cut into tokens. The whole file is tokenised at load time; line ends become
// "\n" tokens followed by hidden "@LINE" markers that keep the current line number, and the
// reader hands out "EOF" once the tokens are exhausted. Story scripts, APPDATA.TXT, the gallery
// lists and the stage files are all read through this class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CPACK;

class CSCRIPT {
 public:
  // The token buffer's size: a token is at most kMaxToken - 1 bytes; longer ones are cut.
  static constexpr std::size_t kMaxToken = 4096;

  // Replaces the current script with the member `path` of the system package.
  bool Load(std::string_view path);
  // The same from another package.
  bool Load(std::string_view path, const CPACK& pack);
  // Replaces the current script with `size` bytes held by the caller, named `path`.
  bool LoadFromMemory(std::string_view path, const uint8_t* data, std::size_t size);

  // The next token; "EOF" past the end. Line markers are consumed here and set the line number.
  // The view stays valid until the next load.
  std::string_view GetToken();

  int GetPos() const { return pos_; }
  void SetPos(int n) { pos_ = n < count_ ? n : count_; }
  // Moves to token n (as SetPos) with the line the reader has there, as if it had read the script
  // from its start: a restored story names the right line from its first log line.
  void SeekWithLine(int n);
  int GetLine() const { return line_; }
  void SetLine(int line) { line_ = line; }
  const std::string& GetName() const { return name_; }
  int Count() const { return count_; }
  bool Loaded() const { return loaded_ != 0; }

  // Moves behind the label `reference` names (`*name` finds `name:`): the nearest one after the
  // current position, else the nearest one before it. 0 when found, -1 (position kept) if not.
  int FindLabel(std::string_view reference);

 private:
  void Clear();
  void Tokenise(const uint8_t* raw, std::size_t size);
  void Emit(std::string_view token);
  std::string_view TokenAt(int i) const {
    return std::string_view(arena_).substr(starts_[i], starts_[i + 1] - starts_[i]);
  }
  std::string_view NextRaw();

  uint8_t loaded_ = 0;
  int pos_ = 0;
  // Tokens live back to back in one buffer; token i is arena_[starts_[i], starts_[i + 1]).
  // The entry at `count_` is the extra empty token.
  std::string arena_;
  std::vector<uint32_t> starts_;
  std::string name_;
  int count_ = -1;
  int line_ = 0;
  // Pending marker frames while GetToken resolves nested "@LINE" tokens.
  std::vector<uint8_t> markerStack_;
};
