// The program's long-lived objects. They are defined in this one file so that they are
// constructed in this order and destroyed in the reverse order.
#include "media/cpack.h"
#include "shell/clog.h"

CLOG g_log;
CPACK g_packSystem;
CPACK g_packBg;
CPACK g_packChr;
CPACK g_packThumb;
