// SPDX-License-Identifier: GPL-2.0-or-later
// Visible motion: while a moving control's window is on screen, each change of
// its pixel position is presented at once and paced to about a millisecond per
// pixel, without handling any other event, so a slide is seen as a smooth move.
#pragma once

class QWidget;
class QRect;

namespace platform::pacing {

// Tests switch pacing off; it is on in the program.
void setEnabled(bool enabled);
bool enabled();

// Called after `moved` has been moved away from `oldRect` (parent coordinates).
void present(QWidget& moved, const QRect& oldRect);

}  // namespace platform::pacing
