#include "platform/speech.h"

#include <dlfcn.h>

#include <cstdlib>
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

// The client library is loaded on the speaking thread, so a program that never speaks never
// loads it and a desktop without it only goes silent.
struct Speaker::Service {
#if VELKOR_HAVE_SPEECHD
  void* library = nullptr;
  decltype(&spd_open2) open = nullptr;
  decltype(&spd_close) close = nullptr;
  decltype(&spd_say) say = nullptr;
  decltype(&spd_cancel) cancel = nullptr;
  decltype(&spd_set_language) setLanguage = nullptr;
  // One connection per channel: cancelling the focus never cancels the story.
  SPDConnection* connections[2] = {};
  std::string languages[2];
#endif
  bool ready = false;

  // False with `why` set when there is no service to speak through.
  bool Open(std::string* why) {
#if VELKOR_HAVE_SPEECHD
    library = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      *why = "libspeechd.so.2 is not installed";
      return false;
    }
    open = reinterpret_cast<decltype(open)>(dlsym(library, "spd_open2"));
    close = reinterpret_cast<decltype(close)>(dlsym(library, "spd_close"));
    say = reinterpret_cast<decltype(say)>(dlsym(library, "spd_say"));
    cancel = reinterpret_cast<decltype(cancel)>(dlsym(library, "spd_cancel"));
    setLanguage = reinterpret_cast<decltype(setLanguage)>(dlsym(library, "spd_set_language"));
    if (!open || !close || !say || !cancel || !setLanguage) {
      *why = "libspeechd.so.2 lacks the calls it should have";
      return false;
    }
    const char* names[2] = {"story", "focus"};
    for (int i = 0; i < 2; ++i) {
      char* error = nullptr;
      connections[i] = open("velkor", names[i], nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
      if (!connections[i]) {
        *why = error ? error : "the speech service cannot be reached";
        std::free(error);
        return false;
      }
      std::free(error);
    }
    ready = true;
    return true;
#else
    *why = "this build has no speech-dispatcher client";
    return false;
#endif
  }

  ~Service() {
#if VELKOR_HAVE_SPEECHD
    for (SPDConnection*& c : connections) {
      if (c && close) close(c);
      c = nullptr;
    }
    if (library) dlclose(library);
#endif
  }
};

Speaker::Speaker(Options options) : options_(std::move(options)) { thread_ = std::thread([this] { Run(); }); }

Speaker::~Speaker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Speaker::Say(std::string_view utf8, Channel channel) {
  Item item;
  item.text.reserve(utf8.size());
  for (char c : utf8) item.text += (c == '\n' || c == '\r') ? ' ' : c;
  item.channel = channel;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(item));
  }
  wake_.notify_one();
}

void Speaker::Cancel() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(Item{{}, Channel::kStory, true});
  }
  wake_.notify_one();
}

void Speaker::Run() {
  Service service;
  bool tried = false;
  std::vector<Item> batch;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty() && stopping_) return;
      batch.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
      queue_.clear();
    }
    // The service is reached at the first utterance, not at start-up.
    if (options_.useService && !tried) {
      tried = true;
      std::string why;
      if (!service.Open(&why) && options_.log) options_.log("speech: no speech service (" + why + "); going on silent");
    }
    bool wrote = false;
    for (const Item& item : batch) {
      if (service.ready) Speak(service, item);
      if (!item.cancelOnly && !options_.logPath.empty()) {
        written_ += item.text;
        written_ += '\n';
        wrote = true;
      }
    }
    if (wrote) {
      std::string why;
      if (!fs::WriteFileAtomic(options_.logPath, written_.data(), written_.size(), &why) && options_.log) {
        options_.log("speech: " + options_.logPath + " cannot be written (" + why + ")");
      }
    }
  }
}

void Speaker::Speak([[maybe_unused]] Service& service, [[maybe_unused]] const Item& item) {
#if VELKOR_HAVE_SPEECHD
  SPDConnection* story = service.connections[0];
  SPDConnection* focus = service.connections[1];
  if (item.cancelOnly) {
    service.cancel(story);
    service.cancel(focus);
    return;
  }
  const int index = item.channel == Channel::kStory ? 0 : 1;
  if (item.channel == Channel::kStory) service.cancel(story);
  service.cancel(focus);
  // Japanese text wants a Japanese voice where one is installed; plain ASCII the default one.
  bool wide = false;
  for (char c : item.text) wide |= static_cast<unsigned char>(c) >= 0x80;
  const char* language = wide ? "ja" : "en";
  if (service.languages[index] != language) {
    service.setLanguage(service.connections[index], language);
    service.languages[index] = language;
  }
  service.say(service.connections[index], SPD_MESSAGE, item.text.c_str());
#endif
}

}  // namespace speech
