// The window and the input it feeds, shared by the entry routine and the frame loop.
#pragma once

#include <memory>

namespace sys {
class Window;
}
namespace in {
class EventInput;
}

extern std::unique_ptr<sys::Window> g_window;
extern in::EventInput g_eventInput;
