// SPDX-License-Identifier: GPL-2.0-or-later
// Timers: interval in ms and Enabled. Ticks come between events; a tick never
// overlaps another tick and never re-enters a handler, also while a handler
// waits in a modal window or a message box: such a tick comes once, afterwards.
#pragma once

#include <QTimer>
#include <chrono>
#include <functional>
#include <vector>

namespace platform::forms {

using Clock = std::chrono::steady_clock;

// Left free at the end of a timer tick, for the tick's other work and the
// timer's own inaccuracy, so that the next tick comes on time.
inline constexpr std::chrono::milliseconds kTickReserve{10};

class Timer;

// What the timers of one program share, in one place: the tick that runs, the waits
// that hold ticks back, every live timer; and for the motions, until when the running
// tick may move a control and whether motions are paced at all. The program's windows
// own one; each timer and each hold is given it.
class TimerSchedule {
public:
    TimerSchedule() = default;
    TimerSchedule(const TimerSchedule&) = delete;
    TimerSchedule& operator=(const TimerSchedule&) = delete;

    // Tests switch pacing off; it is on in the program.
    void setPaced(bool paced) { paced_ = paced; }
    bool paced() const { return paced_; }
    // When the running tick's motions must have ended; max while no tick runs.
    Clock::time_point tickDeadline() const { return tickDeadline_; }

private:
    friend class Timer;
    friend class TickHold;
    // Ticks that fell due while another tick ran or ticks were held come once each.
    void deliverPendingTicks();

    bool tickRunning_ = false;
    int held_ = 0;
    std::vector<Timer*> timers_;
    Clock::time_point tickDeadline_ = Clock::time_point::max();
    bool paced_ = true;
};

// While one lives, no tick runs: ticks that fall due come once each when the last one goes.
// For waits that let windows paint but must not run a handler in the middle of another.
class TickHold {
public:
    explicit TickHold(TimerSchedule& schedule);
    ~TickHold();
    TickHold(const TickHold&) = delete;
    TickHold& operator=(const TickHold&) = delete;

private:
    TimerSchedule& schedule_;
};

class Timer {
public:
    Timer(TimerSchedule& schedule, int intervalMs, bool enabled, std::function<void()> onTick);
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
    friend class TimerSchedule;

    TimerSchedule& schedule_;
    QTimer timer_;
    bool enabled_ = false;
    bool pending_ = false;
    std::function<void()> onTick_;
};

}  // namespace platform::forms
