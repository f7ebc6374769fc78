// SPDX-License-Identifier: GPL-2.0-or-later
// Visible motion. A control moved back to back by its caller, with no event
// handled in between, would show only where it ends. While a Motion holds it,
// its moves reach the screen on display frames instead: the control takes its
// new place and is repainted once per frame, spread evenly over the motion's
// duration, whatever the distance; the places in between are never drawn. Moves
// outside a motion (a layout) are drawn as usual, at once, when the event loop
// paints.
#pragma once

#include <QPoint>
#include <QRect>
#include <chrono>

#include "platform/forms/timer.h"

class QWidget;

namespace platform::forms {
class Control;
}

namespace platform::forms::pacing {

// How long a motion lasts: brisk, yet over several display frames.
inline constexpr std::chrono::milliseconds kMotionDuration{120};
// When the screen reports no refresh rate (a virtual display may say 0).
inline constexpr double kFallbackRefreshHz = 60;

// The caller moves `moving` by about `distancePixels` while the motion lives;
// the control holds it meanwhile and hands it each new place. Pending paints of
// every window (labels written just before) are drawn when it starts; when it
// ends the control has been drawn where it stops. Within a timer tick it ends
// before the tick's deadline. Inactive while pacing is off, while the control is
// not on screen or is already moving.
class Motion {
public:
    Motion(Control& moving, int distancePixels, const TimerSchedule& timers);
    ~Motion();
    Motion(const Motion&) = delete;
    Motion& operator=(const Motion&) = delete;

    // The control's new place: taken, and drawn when its frame is due.
    void hold(const QRect& target);

private:
    void presentFrame(int frame);

    Control* moving_ = nullptr;  // null when inactive
    QWidget* widget_ = nullptr;
    QPoint start_;
    double distance_ = 1;
    int frames_ = 1;
    int shownFrame_ = 0;
    QRect shown_;   // where the control was last drawn
    QRect target_;  // where it is now, to be drawn on the next frame due
    Clock::time_point began_;
    Clock::duration framePeriod_{};
};

}  // namespace platform::forms::pacing
