/*
 * Decodes a list of package PNGs on a background thread so that CIMAGE loading can pick up
 * pictures that are already finished. Start resets the shared state and launches Decode, which
 * works through the names in order and publishes each result under the mutex, raising `done` and
 * waking waiters. Find blocks until the index it asks for is published. The order is Start, any
 * number of Find calls, then Finish, which joins the thread before clearing.
 */
#include "media/cimageahead.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "media/cpack.h"

namespace image_ahead {
namespace {

struct Pictures {
  const CPACK* pack = nullptr;
  std::vector<std::string> names;
  std::vector<img::PngImage> pictures;
  std::vector<bool> decoded;
  std::size_t done = 0;  // pictures[0, done) are ready
  std::mutex mutex;
  std::condition_variable ready;
  std::thread thread;

  ~Pictures() {
    if (thread.joinable()) thread.join();
  }
};
Pictures g_pictures;

void Decode() {
  for (std::size_t i = 0; i < g_pictures.names.size(); ++i) {
    img::PngImage png;
    bool ok = false;
    if (auto bytes = g_pictures.pack->ReadAll(g_pictures.names[i])) {
      ok = img::DecodePng(bytes->data(), bytes->size() - 1, img::PngWant::kColor8, png) == img::PngStatus::kOk;
    }
    // A failed read or decode still publishes an empty picture and advances `done`, so a Find
    // waiting on this index wakes and gets null.
    std::lock_guard lock(g_pictures.mutex);
    g_pictures.pictures[i] = std::move(png);
    g_pictures.decoded[i] = ok;
    g_pictures.done = i + 1;
    g_pictures.ready.notify_all();
  }
}

}  // namespace

void Start(const CPACK& pack, std::vector<std::string> names) {
  Finish();
  g_pictures.pack = &pack;
  g_pictures.pictures.assign(names.size(), img::PngImage());
  g_pictures.decoded.assign(names.size(), false);
  g_pictures.names = std::move(names);
  g_pictures.done = 0;
  g_pictures.thread = std::thread(Decode);
}

const img::PngImage* Find(std::string_view name, const CPACK& pack) {
  if (g_pictures.pack != &pack) return nullptr;
  for (std::size_t i = 0; i < g_pictures.names.size(); ++i) {
    if (g_pictures.names[i] != name) continue;
    std::unique_lock lock(g_pictures.mutex);
    // Pictures are published strictly in list order, so done > i means index i is final; with
    // duplicate names the first entry is the one used.
    g_pictures.ready.wait(lock, [i] { return g_pictures.done > i; });
    return g_pictures.decoded[i] ? &g_pictures.pictures[i] : nullptr;
  }
  return nullptr;
}

void Finish() {
  if (g_pictures.thread.joinable()) g_pictures.thread.join();
  g_pictures.pack = nullptr;
  g_pictures.names.clear();
  g_pictures.pictures.clear();
  g_pictures.decoded.clear();
  g_pictures.done = 0;
}

}  // namespace image_ahead
