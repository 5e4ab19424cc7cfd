// Which way frames are drawn: OpenGL through SDL_Renderer, or our own software device on the
// window's surface. OpenGL without a GPU means Mesa's software rasteriser (LLVM loaded, its
// threads busy at every frame), which costs far more than drawing ourselves; the choice is made
// before the window exists, without loading any OpenGL library.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

enum class RendererSetting { kAuto, kGl, kSoftware };

// "auto", "gl" or "software" (any case, blanks around ignored); nothing for anything else.
std::optional<RendererSetting> ParseRendererSetting(std::string_view text);

// What can be known of the machine's OpenGL without loading it.
struct GpuFacts {
  // Kernel drivers of the DRM render nodes (/dev/dri/renderD*), e.g. "i915", "amdgpu", "vgem".
  std::vector<std::string> renderNodeDrivers;
  bool nvidia = false;          // NVIDIA's own driver (/dev/nvidiactl)
  bool softwareForced = false;  // LIBGL_ALWAYS_SOFTWARE, or GALLIUM_DRIVER naming a software rasteriser
};

// Reads the facts from /sys, /dev and the environment.
GpuFacts ReadGpuFacts();

struct RendererDecision {
  bool software = false;
  std::string reason;  // for the log
};

// The one place the drawing path is chosen. Headless runs keep OpenGL unless software is asked
// for by name, so their pictures stay the same; otherwise "auto" draws in software when OpenGL
// would be a software rasteriser (no GPU driver, or software forced).
RendererDecision ChooseRenderer(RendererSetting setting, bool headless, const GpuFacts& facts);

// The setting from the environment (VELKOR_RENDERER), auto when unset; a value that is not one
// of the three is reported in `warning` and taken as auto.
RendererSetting RendererSettingFromEnvironment(std::string* warning);
// Whether VELKOR_RENDERER is set: for one run it wins over the player's own setting.
bool RendererSettingInEnvironment();

}  // namespace sys
