// The log lines written since the watch was made, in UTF-8. The log keeps only its newest lines
// within its budget, so the watch counts lines ever written, not positions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/clog.h"
#include "platform/encoding.h"

namespace testing_support {

class LogWatch {
 public:
  LogWatch() : start_(g_log.Lines().size() + g_log.DroppedLines()) {}
  std::vector<std::string> Lines() const {
    auto all = g_log.Lines();
    const std::size_t dropped = g_log.DroppedLines();
    std::vector<std::string> out;
    for (std::size_t i = start_ > dropped ? start_ - dropped : 0; i < all.size(); ++i) {
      out.push_back(enc::Cp932ToUtf8(all[i]));
    }
    return out;
  }
  // Lines that hold `part`.
  int Count(std::string_view part) const {
    int n = 0;
    for (const auto& l : Lines()) n += l.find(part) != std::string::npos;
    return n;
  }
  std::string All() const {
    std::string s;
    for (const auto& l : Lines()) s += l;
    return s;
  }

 private:
  std::size_t start_;
};

// Lines ever written to the log (kept and dropped).
inline std::size_t LogLinesWritten() { return g_log.Lines().size() + g_log.DroppedLines(); }

}  // namespace testing_support
