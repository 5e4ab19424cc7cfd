/*
 * Watches each frame for the screenshot key and, when it was pressed, copies the drawn frame into
 * a reused pixel buffer. It then hands that buffer to the writer, which saves it under Screenshots
 * in the user folder and reports the result through a callback that writes a log line. A shot
 * refused while the previous one is still being written is logged and dropped.
 */
#include "shell/playerscreenshots.h"

#include <string>

#include "adv/systemimages.h"
#include "core/clog.h"
#include "core/paths.h"
#include "media/cinput.h"
#include "media/soundplayers.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/gfx.h"
#include "platform/input.h"

namespace {

// F12, or the back or share button of a pad in the standard layout.
bool Asked() {
  bool asked = g_input.KeyPressed(PlayerScreenshots::kKeyF12);
  for (int pad = 0; pad < g_input.PadCount(); ++pad) {
    // Both are read, so that neither press waits to count later.
    const bool back = g_input.StandardButtonPressed(pad, in::kPadBack);
    const bool share = g_input.StandardButtonPressed(pad, in::kPadMisc);
    // The result is combined only after both reads, so an earlier true never skips polling a later
    // pad.
    asked = asked || back || share;
  }
  return asked;
}

}  // namespace

void PlayerScreenshots::AfterDraw(gfx::Device* device) {
  if (!Asked() || !device) return;
  // After the first shot, resize finds the size unchanged and keeps the storage.
  frame_.resize(static_cast<std::size_t>(gfx::kScreenWidth) * gfx::kScreenHeight);
  if (!device->ReadBackBuffer(frame_.data())) {
    g_log.LogMessage(1, "screenshot: the frame cannot be read");
    return;
  }
  const bool taken = writer_.Take(frame_.data(), gfx::kScreenWidth, gfx::kScreenHeight, fs::Join(GetUserDir(), kFolder),
                                  [](bool ok, const std::string& text) {
                                    // The text is logged in CP932 when it converts, else as the
                                    // UTF-8 text unchanged.
                                    const std::string shown = enc::Utf8ToCp932(text).value_or(text);
                                    g_log.LogMessage(1, (ok ? "screenshot: " : "screenshot failed: ") + shown);
                                  });
  if (!taken) {
    g_log.LogMessage(1, "screenshot: the last one is still being written; not taken");
    return;
  }
  // The sound plays only once the writer has accepted the frame.
  g_seSystem[sysimg::kSoundOk].Play(false);
}
