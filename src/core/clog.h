// The in-memory run log. Every subsystem writes lines here; nothing reaches the disk until
// DumpLog, which the shell calls at exit when the S and W keys are held. The queue keeps the
// newest lines within a fixed budget, so a long session or a flood of errors cannot use up
// memory; the dump says how many older lines were dropped.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

class CLOG {
 public:
  // Formatted lines are cut to this many bytes before the line feed is added.
  static constexpr std::size_t kLineBuffer = 1024;
  // Default budget of the queue: line bytes plus a fixed charge per line for its bookkeeping.
  static constexpr std::size_t kDefaultBudget = std::size_t{4} << 20;
  // What each queued line costs besides its bytes.
  static constexpr std::size_t kLineOverhead = sizeof(std::string);

  explicit CLOG(std::size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}

  // Appends "[tag : line] text" plus a line feed unless the line already holds one after its
  // first byte. The level is accepted for the callers' sake and not stored.
  void Log(int level, std::string_view tag, int line, std::string_view text);
  void LogMessage(int level, std::string_view text) { Log(level, {}, 0, text); }
  // Logs the name of a known failure code; returns the code unchanged.
  gfx::Result LogResult(gfx::Result result);

  // Appends the queue to GetUserDir() + fileName with CR LF line ends, then an empty line,
  // and empties the queue. When lines were dropped for the budget, a line saying how many
  // comes first. False (queue untouched) when the file cannot be written.
  bool DumpLog(std::string_view fileName);
  // The same into a native path.
  bool DumpLogTo(const std::string& nativePath);

  // The queued lines, oldest first.
  std::vector<std::string> Lines() const;
  // Lines dropped for the budget since the last dump.
  std::size_t DroppedLines() const;
  // Called with every new line (for the terminal mirror); empty to stop.
  void SetMirror(std::function<void(std::string_view)> mirror);

 private:
  mutable std::mutex mutex_;
  std::deque<std::string> queue_;
  std::size_t budget_;
  std::size_t queuedBytes_ = 0;  // charged as in kLineOverhead
  std::size_t dropped_ = 0;
  std::function<void(std::string_view)> mirror_;
};

extern CLOG g_log;
