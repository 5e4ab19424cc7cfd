// The in-memory run log. Every subsystem writes lines here; nothing reaches the disk until
// DumpLog, which the shell calls at exit when the S and W keys are held.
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

  // Appends "[tag : line] text" plus a line feed unless the line already holds one after its
  // first byte. The level is accepted for the callers' sake and not stored.
  void Log(int level, std::string_view tag, int line, std::string_view text);
  void LogMessage(int level, std::string_view text) { Log(level, {}, 0, text); }
  // Logs the name of a known failure code; returns the code unchanged.
  gfx::Result LogResult(gfx::Result result);

  // Appends the queue to GetUserDir() + fileName with CR LF line ends, then an empty line,
  // and empties the queue. False (queue untouched) when the file cannot be written.
  bool DumpLog(std::string_view fileName);
  // The same into a native path.
  bool DumpLogTo(const std::string& nativePath);

  // The queued lines, oldest first.
  std::vector<std::string> Lines() const;
  // Called with every new line (for the terminal mirror); empty to stop.
  void SetMirror(std::function<void(std::string_view)> mirror);

 private:
  mutable std::mutex mutex_;
  std::deque<std::string> queue_;
  std::function<void(std::string_view)> mirror_;
};

extern CLOG g_log;
