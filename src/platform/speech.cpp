#include "platform/speech.h"

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/file.h"

#if __has_include(<speech-dispatcher/libspeechd.h>)
#include <speech-dispatcher/libspeechd.h>
#define VELKOR_HAVE_SPEECHD 1
#else
#define VELKOR_HAVE_SPEECHD 0
#endif

namespace speech {

namespace {

struct Item {
  std::string text;
  Channel channel = Channel::kStory;
  bool cancelOnly = false;
};

}  // namespace

// A queue and the thread that empties it; shared with that thread, so a thread left behind in
// a call that never returns still holds what it uses.
struct Speaker::Lane {
  std::mutex mutex;
  std::condition_variable wake, finished;
  std::deque<Item> queue;
  std::size_t capacity = 0;  // 0: unbounded
  bool stopping = false, done = false, dropReported = false;

  // False when an older item had to make room.
  bool Push(Item item) {
    bool dropped = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (capacity && queue.size() >= capacity) {
        queue.pop_front();
        dropped = !dropReported;
        dropReported = true;
      }
      queue.push_back(std::move(item));
    }
    wake.notify_one();
    return !dropped;
  }
  // Everything queued; false once stopping with nothing left.
  bool Take(std::vector<Item>& out) {
    std::unique_lock<std::mutex> lock(mutex);
    wake.wait(lock, [this] { return stopping || !queue.empty(); });
    if (queue.empty()) return false;
    out.assign(std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
    queue.clear();
    return true;
  }
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    wake.notify_all();
  }
  void Finish() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
    }
    finished.notify_all();
  }
  bool WaitFinished(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex);
    return finished.wait_for(lock, limit, [this] { return done; });
  }
  bool Stopping() {
    std::lock_guard<std::mutex> lock(mutex);
    return stopping;
  }
};

namespace {

// The client library is loaded on the speaking thread, so a program that never speaks never
// loads it, and a desktop without it only goes silent.
class Service {
 public:
  Service() = default;
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;
  ~Service() {
#if VELKOR_HAVE_SPEECHD
    for (SPDConnection*& c : connections_) {
      if (c && close_) close_(c);
      c = nullptr;
    }
    if (library_) dlclose(library_);
#endif
  }

  // False with `why` set when there is no service to speak through.
  bool Open(std::string* why) {
#if VELKOR_HAVE_SPEECHD
    library_ = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
      *why = "libspeechd.so.2 is not installed";
      return false;
    }
    open_ = reinterpret_cast<decltype(open_)>(dlsym(library_, "spd_open2"));
    close_ = reinterpret_cast<decltype(close_)>(dlsym(library_, "spd_close"));
    say_ = reinterpret_cast<decltype(say_)>(dlsym(library_, "spd_say"));
    cancel_ = reinterpret_cast<decltype(cancel_)>(dlsym(library_, "spd_cancel"));
    setLanguage_ = reinterpret_cast<decltype(setLanguage_)>(dlsym(library_, "spd_set_language"));
    if (!open_ || !close_ || !say_ || !cancel_ || !setLanguage_) {
      *why = "libspeechd.so.2 lacks the calls it should have";
      return false;
    }
    const char* names[2] = {"story", "focus"};
    for (int i = 0; i < 2; ++i) {
      char* error = nullptr;
      connections_[i] = open_("velkor", names[i], nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
      if (!connections_[i]) {
        *why = error ? error : "the speech service cannot be reached";
        std::free(error);
        return false;
      }
      std::free(error);
    }
    return true;
#else
    *why = "this build has no speech-dispatcher client";
    return false;
#endif
  }

  void Speak([[maybe_unused]] const Item& item) {
#if VELKOR_HAVE_SPEECHD
    SPDConnection* story = connections_[0];
    SPDConnection* focus = connections_[1];
    if (item.cancelOnly || item.channel == Channel::kStory) cancel_(story);
    cancel_(focus);
    if (item.cancelOnly) return;
    const int index = item.channel == Channel::kStory ? 0 : 1;
    // Japanese text wants a Japanese voice where one is installed; plain ASCII the default one.
    bool wide = false;
    for (char c : item.text) wide |= static_cast<unsigned char>(c) >= 0x80;
    const char* language = wide ? "ja" : "en";
    if (languages_[index] != language) {
      setLanguage_(connections_[index], language);
      languages_[index] = language;
    }
    say_(connections_[index], SPD_MESSAGE, item.text.c_str());
#endif
  }

 private:
#if VELKOR_HAVE_SPEECHD
  void* library_ = nullptr;
  decltype(&spd_open2) open_ = nullptr;
  decltype(&spd_close) close_ = nullptr;
  decltype(&spd_say) say_ = nullptr;
  decltype(&spd_cancel) cancel_ = nullptr;
  decltype(&spd_set_language) setLanguage_ = nullptr;
  // One connection per channel: cancelling the focus never cancels the story.
  SPDConnection* connections_[2] = {};
  std::string languages_[2];
#endif
};

void WriteAll(std::shared_ptr<Speaker::Lane> lane, std::string path, std::function<void(const std::string&)> log) {
  bool begun = false;  // the file of an earlier run replaced
  std::string lines;
  std::vector<Item> batch;
  while (lane->Take(batch)) {
    for (const Item& item : batch) lines.append(item.text).append("\n");
    // Each batch goes on the end, so a long run's writes stay as small as its batches; lines
    // that could not be written go with the next batch.
    std::string why = "cannot append";
    const bool ok = begun ? fs::AppendFile(path, lines.data(), lines.size())
                          : fs::WriteFileAtomic(path, lines.data(), lines.size(), &why);
    if (ok) {
      begun = true;
      lines.clear();
    } else if (log) {
      log("speech: " + path + " cannot be written (" + why + ")");
    }
  }
  lane->Finish();
}

void SpeakAll(std::shared_ptr<Speaker::Lane> lane, std::function<void(const std::string&)> log) {
  Service service;
  bool open = false, tried = false;
  std::vector<Item> batch;
  while (lane->Take(batch)) {
    // The service is reached at the first utterance, not at start-up.
    if (!tried) {
      tried = true;
      std::string why;
      open = service.Open(&why);
      if (!open && log && !lane->Stopping()) log("speech: no speech service (" + why + "); going on silent");
    }
    if (!open) continue;
    for (const Item& item : batch) service.Speak(item);
  }
  lane->Finish();
}

}  // namespace

Speaker::Speaker(Options options) : options_(std::move(options)) {
  if (!options_.logPath.empty()) {
    file_ = std::make_shared<Lane>();
    fileThread_ = std::thread(WriteAll, file_, options_.logPath, options_.log);
  }
  if (options_.useService) {
    service_ = std::make_shared<Lane>();
    service_->capacity = kServiceBacklog;
    serviceThread_ = std::thread(SpeakAll, service_, options_.log);
  }
}

Speaker::~Speaker() {
  if (file_) {
    file_->Stop();
    fileThread_.join();
  }
  if (service_) {
    service_->Stop();
    if (service_->WaitFinished(std::chrono::milliseconds(1000))) {
      serviceThread_.join();
    } else {
      // Stuck in a call to a service that does not answer: the thread keeps its lane alive.
      if (options_.log) options_.log("speech: the speech service does not answer; leaving it behind");
      serviceThread_.detach();
    }
  }
}

void Speaker::Say(std::string_view utf8, Channel channel) {
  Item item;
  item.text.reserve(utf8.size());
  for (char c : utf8) item.text += (c == '\n' || c == '\r') ? ' ' : c;
  item.channel = channel;
  if (file_) file_->Push(item);
  if (service_ && !service_->Push(std::move(item)) && options_.log) {
    options_.log("speech: the speech service is not keeping up; older utterances are dropped");
  }
}

void Speaker::Cancel() {
  if (service_) service_->Push(Item{{}, Channel::kStory, true});
}

}  // namespace speech
