// SPDX-License-Identifier: GPL-2.0-or-later
// Visible motion. A control moved back to back by its caller, with no event
// handled in between, would show only where it ends. Inside a Motion its moves
// reach the screen on display frames instead: the control takes its new place
// and is repainted once per frame, spread evenly over the motion's duration,
// whatever the distance; the places in between are never drawn. Moves outside
// a motion (a layout) are drawn as usual, at once, when the event loop paints.
#pragma once

#include <QRect>
#include <chrono>

class QWidget;

namespace platform::forms {
class Control;
}

namespace platform::forms::pacing {

using Clock = std::chrono::steady_clock;

// How long a motion lasts: brisk, yet over several display frames.
inline constexpr std::chrono::milliseconds kMotionDuration{120};
// Left free at the end of a timer tick, for the tick's other work and the
// timer's own inaccuracy, so that the next tick comes on time.
inline constexpr std::chrono::milliseconds kTickReserve{10};
// When the screen reports no refresh rate (a virtual display may say 0).
inline constexpr double kFallbackRefreshHz = 60;

// Tests switch pacing off; it is on in the program.
void setEnabled(bool enabled);
bool enabled();

// While it lives, a timer tick of `interval` runs: motions then end within it.
class Tick {
public:
    explicit Tick(std::chrono::milliseconds interval);
    ~Tick();
    Tick(const Tick&) = delete;
    Tick& operator=(const Tick&) = delete;

private:
    Clock::time_point outerDeadline_;
};

// The caller moves `moving` by about `distancePixels` while the motion lives.
// Pending paints of every window (labels written just before) are drawn when
// it starts; when it ends the control has been drawn where it stops. Inactive
// while pacing is off or the control is not on screen.
class Motion {
public:
    Motion(const Control& moving, int distancePixels);
    ~Motion();
    Motion(const Motion&) = delete;
    Motion& operator=(const Motion&) = delete;

    // Takes the widget's new place if this motion moves it.
    bool hold(const QWidget& widget, const QRect& target);

private:
    void presentFrame(int frame);

    QWidget* widget_ = nullptr;  // null when inactive
    QPoint start_;
    double distance_ = 1;
    int frames_ = 1;
    int shownFrame_ = 0;
    QRect shown_;   // where the control was last drawn
    QRect target_;  // where it is now, to be drawn on the next frame due
    Clock::time_point began_;
    Clock::duration framePeriod_{};
};

// A motion that moves `widget` takes its new place `target` and draws it when
// its frame is due; false when no motion moves it (the caller then places it).
bool hold(const QWidget& widget, const QRect& target);

}  // namespace platform::forms::pacing
