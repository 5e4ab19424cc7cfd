/*
 * Parses the renderer setting, gathers GPU facts from /dev/dri, /sys and the environment, and
 * chooses between software and OpenGL drawing. ChooseRenderer checks, in order, an explicit
 * setting, headless, forced software, NVIDIA, and then any render node whose driver is not a
 * software one.
 */
#include "platform/renderer_choice.h"

#include <dirent.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace sys {
namespace {

// Lowers case byte by byte, so multibyte UTF-8 text is left as it is.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Kernel drivers that make a render node without any 3D hardware behind it.
bool SoftwareDrmDriver(const std::string& driver) {
  return driver == "vgem" || driver == "vkms" || driver == "simpledrm";
}

// A variable counts as set when it is non-empty and neither "0" nor "false" in any case; for
// example, "FALSE" counts as unset and "yes" as set.
bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v && std::strcmp(v, "0") != 0 && Lower(v) != "false";
}

}  // namespace

std::optional<RendererSetting> ParseRendererSetting(std::string_view text) {
  const std::string t = Lower(Trim(text));
  if (t == "auto") return RendererSetting::kAuto;
  if (t == "gl") return RendererSetting::kGl;
  if (t == "software") return RendererSetting::kSoftware;
  return std::nullopt;
}

GpuFacts ReadGpuFacts() {
  GpuFacts facts;
  if (DIR* dir = opendir("/dev/dri")) {
    while (const dirent* e = readdir(dir)) {
      // Only render nodes are looked at; card nodes and other entries are skipped.
      if (std::strncmp(e->d_name, "renderD", 7) != 0) continue;
      // /sys/class/drm/renderD128/device/driver links to the kernel driver's folder.
      const std::string link = std::string("/sys/class/drm/") + e->d_name + "/device/driver";
      char target[PATH_MAX];
      // One byte is kept free because readlink does not terminate its result.
      const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
      std::string driver = "unknown";
      if (n > 0) {
        target[n] = '\0';
        const char* slash = std::strrchr(target, '/');
        // Only the last path component is kept, so a target ending in /drivers/amdgpu gives
        // "amdgpu".
        driver = slash ? slash + 1 : target;
      }
      facts.renderNodeDrivers.push_back(driver);
    }
    closedir(dir);
  }
  facts.nvidia = access("/dev/nvidiactl", F_OK) == 0;
  const char* gallium = std::getenv("GALLIUM_DRIVER");
  // GALLIUM_DRIVER is compared in lower case, so "LLVMpipe" also forces software.
  const std::string g = gallium ? Lower(gallium) : "";
  facts.softwareForced = EnvSet("LIBGL_ALWAYS_SOFTWARE") || g == "llvmpipe" || g == "softpipe" || g == "swr";
  return facts;
}

RendererDecision ChooseRenderer(RendererSetting setting, bool headless, const GpuFacts& facts) {
  switch (setting) {
    case RendererSetting::kGl: return {false, "OpenGL asked for"};
    case RendererSetting::kSoftware: return {true, "software asked for"};
    case RendererSetting::kAuto: break;
  }
  // Under auto, headless runs keep OpenGL even when no GPU driver is found.
  if (headless) return {false, "headless: OpenGL"};
  if (facts.softwareForced) return {true, "OpenGL is forced to a software rasteriser"};
  if (facts.nvidia) return {false, "NVIDIA driver"};
  // A node whose driver link cannot be read is named "unknown" and so counts as a GPU driver.
  const auto gpu = std::find_if(facts.renderNodeDrivers.begin(), facts.renderNodeDrivers.end(),
                                [](const std::string& d) { return !SoftwareDrmDriver(d); });
  if (gpu != facts.renderNodeDrivers.end()) return {false, "GPU driver " + *gpu};
  return {true, "no GPU driver: OpenGL would be a software rasteriser"};
}

RendererSetting RendererSettingFromEnvironment(std::string* warning) {
  const char* value = std::getenv("VELKOR_RENDERER");
  // An empty value counts as unset and gives no warning.
  if (!value || !*value) return RendererSetting::kAuto;
  if (const auto s = ParseRendererSetting(value)) return *s;
  if (warning) *warning = std::string("VELKOR_RENDERER=") + value + ": not auto, gl or software; auto is used";
  return RendererSetting::kAuto;
}

// This uses the same emptiness test as RendererSettingFromEnvironment, so an empty value neither
// warns nor takes over the player's setting.
bool RendererSettingInEnvironment() {
  const char* value = std::getenv("VELKOR_RENDERER");
  return value && *value;
}

}  // namespace sys
