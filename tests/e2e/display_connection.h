// SPDX-License-Identifier: GPL-2.0-or-later
// A connection of the test's own to the X display, held while the program runs:
// an X server that resets when its last client goes (Xvfb's default) turns away
// whoever connects during the reset, as the program starting may.
#pragma once

#include "tests/e2e/desktop.h"

struct _XDisplay;

namespace e2e {

class DisplayConnection {
public:
    DisplayConnection() = default;
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // Connects, trying again while the display turns it away; false if it never lets in.
    bool open(Millis timeout = Millis(10000));

private:
    _XDisplay* display_ = nullptr;
};

}  // namespace e2e
