#include "script/cscript.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "media/cpack.h"
#include "core/clog.h"

namespace {

constexpr std::string_view kEof = "EOF";
// Token offsets are 32-bit; line markers can make the tokens several times the file's size.
constexpr std::size_t kMaxScriptSize = std::size_t{256} << 20;
constexpr std::string_view kLineMarker = "@LINE";
constexpr std::string_view kLineFeed = "\n";

bool IsBlank(uint8_t b) { return b == ' ' || b == '\t'; }

// The decimal value of a line-number token: an optional sign and leading digits, saturated.
int ParseLineNumber(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = std::min<long long>(v * 10 + (s[i] - '0'), INT_MAX);
  }
  return static_cast<int>(negative ? -v : v);
}

}  // namespace

void CSCRIPT::Clear() {
  arena_.clear();
  arena_.shrink_to_fit();
  starts_.clear();
  starts_.shrink_to_fit();
  markerStack_.clear();
}

bool CSCRIPT::Load(std::string_view path) { return Load(path, g_packSystem); }

bool CSCRIPT::Load(std::string_view path, const CPACK& pack) {
  loaded_ = 1;
  Clear();
  name_ = std::string(path);
  count_ = -1;
  pos_ = 0;
  int32_t size = pack.GetSize(path);
  if (size <= 0) return false;
  if (static_cast<std::size_t>(size) > kMaxScriptSize) {
    g_log.Log(2, name_, 0, "script too large");
    return false;
  }
  std::vector<uint8_t> raw(static_cast<std::size_t>(size) + 1);
  if (pack.Read(path, raw.data(), raw.size()) != size) return false;
  Tokenise(raw.data(), static_cast<std::size_t>(size));
  return true;
}

bool CSCRIPT::LoadFromMemory(std::string_view path, const uint8_t* data, std::size_t size) {
  loaded_ = 1;
  Clear();
  name_ = std::string(path);
  count_ = -1;
  pos_ = 0;
  if (size == 0 || data == nullptr) return false;
  if (size > kMaxScriptSize) {
    g_log.Log(2, name_, 0, "script too large");
    return false;
  }
  Tokenise(data, size);
  return true;
}

void CSCRIPT::Emit(std::string_view token) {
  arena_.append(token);
  starts_.push_back(static_cast<uint32_t>(arena_.size()));
}

void CSCRIPT::Tokenise(const uint8_t* raw, std::size_t size) {
  // Line ends add five marker tokens; a rough guess keeps the vectors from growing often.
  arena_.reserve(size + size / 4);
  starts_.reserve(size / 3 + 16);
  starts_.push_back(0);

  bool inQuote = false, inComment = false, afterSpace = false, cut = false;
  int lineNo = 1, cutLine = 0;
  char buf[kMaxToken];
  std::size_t n = 0;
  auto emit = [&] {
    Emit(std::string_view(buf, n));
    n = 0;
  };

  for (std::size_t p = 0; p < size; ++p) {
    const uint8_t b = raw[p];
    const bool hasNext = p + 1 < size;
    if (!inComment) {
      if (b == '"') {
        inQuote = !inQuote;
      } else if (!inQuote && IsBlank(b) && hasNext && IsBlank(raw[p + 1])) {
        continue;  // only the last byte of a run of blanks counts
      } else if (!inQuote && b == '/' && hasNext && raw[p + 1] == '/') {
        inComment = true;
        ++p;
        continue;
      }
    }
    if (b == '\r' && hasNext && raw[p + 1] == '\n') {
      ++lineNo;
      if (!inQuote && (n > 0 || afterSpace)) {
        emit();
        char num[16];
        int len = std::snprintf(num, sizeof num, "%d", lineNo);
        Emit(kLineFeed);
        Emit(kLineMarker);
        Emit(kLineFeed);
        Emit(std::string_view(num, static_cast<std::size_t>(len)));
        Emit(kLineFeed);
      }
      inComment = false;
      ++p;
      continue;
    }
    if (inComment) continue;
    if (b == '\t') {
      if (!inQuote && n > 0) emit();
      continue;
    }
    if (b == ' ' && !inQuote) {
      if (n > 0) emit();
      afterSpace = true;
      continue;
    }
    if (n < kMaxToken - 1) {
      buf[n++] = static_cast<char>(b);
    } else if (!cut) {
      cut = true;
      cutLine = lineNo;
    }
    afterSpace = false;
  }
  // A pending token not closed by a line end is dropped.

  starts_.push_back(static_cast<uint32_t>(arena_.size()));  // the extra empty token
  count_ = static_cast<int>(starts_.size()) - 2;
  pos_ = 0;
  if (cut) {
    g_log.Log(2, name_, cutLine,
              "token of " + std::to_string(kMaxToken) + " bytes or more cut to " + std::to_string(kMaxToken - 1));
  }
}

std::string_view CSCRIPT::NextRaw() {
  if (count_ < pos_ || pos_ < 0) return kEof;
  return TokenAt(pos_++);
}

std::string_view CSCRIPT::GetToken() {
  // A "@LINE" token skips the line feeds after it, takes the next token as the line number and
  // hands out the token after that. Markers may nest inside that sequence; the frames are kept
  // on a stack rather than by recursion so that no script can exhaust the call stack.
  enum : uint8_t { kWantNumber, kWantResult };
  markerStack_.clear();
  for (;;) {
    std::string_view t = NextRaw();
    if (t == kLineMarker) {
      markerStack_.push_back(kWantNumber);
      continue;
    }
    // `t` is the value of the innermost pending read; hand it to the frame waiting for it.
    for (;;) {
      if (markerStack_.empty()) return t;
      uint8_t& top = markerStack_.back();
      if (top == kWantNumber) {
        if (t != kLineFeed) {
          line_ = ParseLineNumber(t);
          top = kWantResult;
        }
        break;  // read on
      }
      markerStack_.pop_back();  // this frame's result is `t`; pass it outward
    }
  }
}

void CSCRIPT::SeekWithLine(int n) {
  const int target = std::max(0, std::min(n, count_));
  // Tokens before the first line end belong to line 1.
  line_ = 1;
  pos_ = 0;
  while (pos_ < target) {
    const int before = pos_;
    GetToken();
    if (pos_ == before) break;
  }
  SetPos(n);
}

int CSCRIPT::FindLabel(std::string_view reference) {
  if (count_ <= 0) return -1;
  std::string target(reference.empty() ? std::string_view() : reference.substr(1));
  target += ':';
  const int start = std::clamp(pos_, 0, count_);
  for (int i = start; i < count_; ++i) {
    if (TokenAt(i) == target) {
      pos_ = i + 1;
      return 0;
    }
  }
  for (int i = std::min(pos_, count_) - 1; i >= 0; --i) {
    if (TokenAt(i) == target) {
      pos_ = i + 1;
      return 0;
    }
  }
  return -1;
}
