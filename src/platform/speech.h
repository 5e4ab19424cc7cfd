// Text read aloud through the desktop's speech service (speech-dispatcher), and a file that
// takes every utterance for tests. Everything slow (loading the client library, starting or
// reaching the service, speaking) happens on a thread of its own: Say only queues.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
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
  explicit Speaker(Options options);
  ~Speaker();  // finishes the queue, writes the file, closes the service
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Queues one utterance (UTF-8; line breaks become blanks). Never waits for the service.
  void Say(std::string_view utf8, Channel channel);
  // Silences what is spoken and queued.
  void Cancel();

 private:
  struct Item {
    std::string text;
    Channel channel = Channel::kStory;
    bool cancelOnly = false;
  };
  struct Service;

  void Run();
  void Speak(Service& service, const Item& item);

  Options options_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Item> queue_;
  bool stopping_ = false;
  std::string written_;  // every utterance so far, for the file (worker thread only)
  std::thread thread_;
};

}  // namespace speech
