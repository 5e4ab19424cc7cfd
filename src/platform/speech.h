// Text read aloud through the desktop's speech service (speech-dispatcher), and a file that
// takes every utterance for tests. Everything slow (loading the client library, starting or
// reaching the service, speaking, writing the file) happens on threads of their own: Say only
// queues. A service that stops answering costs nothing but its own thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace speech {

// A story utterance (a message) interrupts whatever is spoken; a focus utterance (the row or
// button under the pointer) interrupts only the focus utterance before it, so moving over
// choices never cuts the message they answer.
enum class Channel { kStory, kFocus };

struct Options {
  bool useService = true;    // reach speech-dispatcher (headless runs do not)
  std::string logPath;       // native path: every utterance as one UTF-8 line ("" for none)
  std::function<void(const std::string&)> log;  // one line to the program's log (any thread)
};

class Speaker {
 public:
  // Utterances waiting for the service beyond this many are dropped, oldest first: speech
  // that comes late is of no use.
  static constexpr std::size_t kServiceBacklog = 16;

  explicit Speaker(Options options);
  // Writes the file to the last utterance; waits a moment for the service and leaves it behind
  // when it does not answer.
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Queues one utterance (UTF-8; line breaks become blanks). Never waits for the service.
  void Say(std::string_view utf8, Channel channel);
  // Silences what is spoken and queued.
  void Cancel();

  struct Lane;

 private:
  Options options_;
  std::shared_ptr<Lane> file_, service_;
  std::thread fileThread_, serviceThread_;
};

}  // namespace speech
