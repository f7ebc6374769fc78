// SPDX-License-Identifier: GPL-2.0-or-later
// Timers: interval in ms and Enabled. Ticks come between events; a tick never
// overlaps another tick and never re-enters a handler, also while a handler
// waits in a modal window or a message box: such a tick comes once, afterwards.
#pragma once

#include <QTimer>
#include <functional>

namespace platform::forms {

// While one lives, no tick runs: ticks that fall due come once each when the last one goes.
// For waits that let windows paint but must not run a handler in the middle of another.
class TickHold {
public:
    TickHold();
    ~TickHold();
    TickHold(const TickHold&) = delete;
    TickHold& operator=(const TickHold&) = delete;
};

class Timer {
public:
    Timer(int intervalMs, bool enabled, std::function<void()> onTick);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int Interval() const { return timer_.interval(); }
    // Setting the interval of a running timer starts its count afresh.
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Runs one tick now, as if it had fallen due (for tests).
    void fire();

private:
    friend class TickHold;
    static void deliverPendingTicks();

    QTimer timer_;
    bool enabled_ = false;
    bool pending_ = false;
    std::function<void()> onTick_;
};

}  // namespace platform::forms
