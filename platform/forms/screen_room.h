// SPDX-License-Identifier: GPL-2.0-or-later
// The room a window has on its screen, in pixels.
#pragma once

#include <QSize>

namespace platform::forms {

struct ScreenRoom {
    QSize available;        // the screen's available area (without panels and docks)
    QSize frame;            // what the window frame adds around the window
    int menuBarHeight = 0;  // the menu bar's height
    int menuBarWidth = 0;   // the least width that shows every menu of the bar
};

}  // namespace platform::forms
