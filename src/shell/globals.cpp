// The program's long-lived objects. They are defined in this one file so that they are
// constructed in this order and destroyed in the reverse order.
#include <memory>

#include "media/cinput.h"
#include "media/cpack.h"
#include "media/soundplayers.h"
#include "shell/capp.h"
#include "platform/input.h"
#include "platform/window.h"
#include "core/clog.h"
#include "shell/shell.h"

CLOG g_log;
CPACK g_packSystem;
CPACK g_packBg;
CPACK g_packChr;
CPACK g_packThumb;
// The window and its device outlive the engines, whose textures they hold.
std::unique_ptr<sys::Window> g_window;
in::EventInput g_eventInput;
CAPP g_app;
CINPUT g_input;
// The sound device holder, then the channels and players, which are destroyed before it: every
// fade and feeder thread has ended before the device goes.
CSOUND g_sound;
CSECHANNEL g_seSystem[kSystemSeChannels];
CSECHANNEL g_seScript[kScriptSeChannels];
CSECHANNEL g_seCaptureSingle[kCaptureSingleSeChannels];
CSECHANNEL g_seCapture[kCaptureSeChannels];
CSECHANNEL g_seCaptureVoice[kCaptureVoiceChannels];
COGGSTREAM g_bgm;
COGGSTREAM g_voice[kVoicePlayers];
COGGSTREAM g_captureBgm;
