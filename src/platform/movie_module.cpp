// The movie decoder lives in a module of its own, velkor-movie.so, loaded when
// the first movie is opened. FFmpeg brings about a hundred libraries with it; linked into the
// program they would be loaded and relocated before main, on every start, ahead of the window.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "platform/audio.h"
#include "platform/movie.h"
#include "platform/process_paths.h"

namespace movie {
namespace {

using OpenFn = Decoder* (*)(const std::string& nativePath, const Options& options, OpenResult* result);

constexpr const char* kModuleName = "velkor-movie.so";

struct Module {
  OpenFn open = nullptr;
  std::string error;  // why there is no module
};

// Beside the program in the build tree; in an installed tree, in the library folder the build
// names relative to the program's folder.
std::string ModulePath() {
  const std::string exeDir = fs::ExecutableDir();
  std::string folder = exeDir.empty() ? std::string(".") : exeDir;
  std::string beside = folder;
  beside.append("/").append(kModuleName);
#ifdef VELKOR_MODULE_FROM_BIN
  struct stat st {};
  if (::stat(beside.c_str(), &st) != 0) return folder.append("/" VELKOR_MODULE_FROM_BIN "/").append(kModuleName);
#endif
  return beside;
}

const Module& TheModule() {
  static Module module;
  static std::once_flag once;
  std::call_once(once, [] {
    const std::string path = ModulePath();
    // Kept for the life of the process: decoders made by it may live until exit.
    void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      module.error = std::string("movies cannot be played: ") + (why ? why : path);
      return;
    }
    module.open = reinterpret_cast<OpenFn>(::dlsym(handle, "VelkorOpenMovie"));
    if (!module.open) module.error = "movies cannot be played: " + path + " has no VelkorOpenMovie";
  });
  return module;
}

}  // namespace

std::unique_ptr<Decoder> Decoder::Open(const std::string& nativePath, const Options& options, OpenResult* result) {
  OpenResult local;
  OpenResult* out = result ? result : &local;
  *out = OpenResult{};
  const Module& module = TheModule();
  if (!module.open) {
    struct stat st {};
    const bool exists = !nativePath.empty() && ::stat(nativePath.c_str(), &st) == 0;
    out->status = exists ? OpenStatus::kNoVideo : OpenStatus::kNotFound;
    out->code = exists ? kErrCannotConnect : kErrNotFound;
    out->message = exists ? module.error : "no such file";
    return nullptr;
  }
  // The module reaches nothing of the program by name, so it is handed the mixer.
  Options resolved = options;
  if (!resolved.mixer) resolved.mixer = &audio::TheMixer();
  return std::unique_ptr<Decoder>(module.open(nativePath, resolved, out));
}

}  // namespace movie
