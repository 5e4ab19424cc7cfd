/*
 * Implements the run log's queue. Log builds the line and cuts it to whole CP932 characters before
 * locking, then mirrors it, queues it and drops the oldest lines past the byte budget. DumpLogTo
 * writes the queue with CR LF endings and empties it only after the append has succeeded. Every
 * member that touches the queue, the counters or the mirror takes the same mutex.
 */
#include "core/clog.h"

#include <charconv>
#include <string>

#include "platform/encoding.h"
#include "platform/file.h"
#include "core/paths.h"

void CLOG::Log(int /*level*/, std::string_view tag, int line, std::string_view text) {
  std::string s;
  s.reserve(tag.size() + text.size() + 24);
  s += '[';
  s += tag;
  s += " : ";
  char num[16];
  // An int needs at most 11 characters, so the 16-byte buffer always holds it.
  auto [end, ec] = std::to_chars(num, num + sizeof num, line);
  s.append(num, end);
  s += "] ";
  s += text;
  // The formatting buffer holds kLineBuffer bytes with its terminator; keep whole characters.
  s.resize(enc::Cp932CutLength(s, kLineBuffer - 1));
  // A line feed anywhere in the text counts, even mid-line, so "a\nb" gets no trailing one.
  if (s.size() <= 1 || s.find('\n', 1) == std::string::npos) s += '\n';

  std::lock_guard lock(mutex_);
  if (mirror_) mirror_(s);
  // Each line is charged its bytes plus kLineOverhead, the same amount the trimming loop
  // subtracts, so queuedBytes_ stays exact.
  queuedBytes_ += s.size() + kLineOverhead;
  queue_.push_back(std::move(s));
  // The newest line always stays, even on a budget smaller than one line.
  while (queuedBytes_ > budget_ && queue_.size() > 1) {
    queuedBytes_ -= queue_.front().size() + kLineOverhead;
    queue_.pop_front();
    ++dropped_;
  }
}

gfx::Result CLOG::LogResult(gfx::Result result) {
  if (const char* name = gfx::ResultName(result)) LogMessage(2, name);
  return result;
}

bool CLOG::DumpLog(std::string_view fileName) { return DumpLogTo(GetUserDir() + std::string(fileName)); }

bool CLOG::DumpLogTo(const std::string& nativePath) {
  std::lock_guard lock(mutex_);
  std::string out;
  if (dropped_ > 0) out += "[CLOG : 0] " + std::to_string(dropped_) + " older lines dropped\r\n";
  for (const auto& line : queue_) {
    for (char c : line) {
      // Each '\n' becomes CR LF.
      if (c == '\n') out += '\r';
      out += c;
    }
  }
  out += "\r\n";
  if (!fs::AppendFile(nativePath, out.data(), out.size())) return false;
  // Cleared only after the append succeeds, so a failed dump keeps every line for another try.
  queue_.clear();
  queuedBytes_ = 0;
  dropped_ = 0;
  return true;
}

std::vector<std::string> CLOG::Lines() const {
  std::lock_guard lock(mutex_);
  return {queue_.begin(), queue_.end()};
}

std::size_t CLOG::DroppedLines() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void CLOG::SetMirror(std::function<void(std::string_view)> mirror) {
  std::lock_guard lock(mutex_);
  mirror_ = std::move(mirror);
}
