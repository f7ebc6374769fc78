// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/display_connection.h"

#include <X11/Xlib.h>

namespace e2e {

DisplayConnection::~DisplayConnection() {
    // Still null if open() never succeeded.
    if (display_) XCloseDisplay(display_);
}

bool DisplayConnection::open(Millis timeout) {
    // An open connection is kept, since connecting again would overwrite display_ and leak it.
    return display_ ||
           waitUntil([this] { return (display_ = XOpenDisplay(nullptr)) != nullptr; }, timeout);
}

}  // namespace e2e
