// SPDX-License-Identifier: GPL-2.0-or-later
// The close box as a window manager works it: a WM_DELETE_WINDOW message to the
// window, which the toolkit turns into a close event. (xdotool 3.2016 can only
// destroy a window or kill its client, which no program sees as a close.)
#pragma once

#include "tests/e2e/desktop.h"

namespace e2e {

// False when the display cannot be opened.
bool requestClose(WindowId window);

}  // namespace e2e
