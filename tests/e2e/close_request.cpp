// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/close_request.h"

#include <X11/Xlib.h>

namespace e2e {

// Opens a connection of its own to the default display and sends the message straight to the
// window; the result tells only whether the display opened, not whether the window acted on the
// request.
bool requestClose(WindowId window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);  // flushes the message
    return true;
}

}  // namespace e2e
