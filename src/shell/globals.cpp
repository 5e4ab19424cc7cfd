// The program's long-lived objects. They are defined in this one file so that they are
// constructed in this order and destroyed in the reverse order.
#include <memory>

#include "media/cinput.h"
#include "media/cpack.h"
#include "shell/capp.h"
#include "platform/input.h"
#include "platform/window.h"
#include "shell/clog.h"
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
