// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/timer.h"

#include <algorithm>

#include "platform/forms/message_box.h"
#include "platform/forms/trap_errors.h"

namespace platform::forms {

Timer::Timer(TimerSchedule& schedule, int intervalMs, bool enabled, std::function<void()> onTick)
    : schedule_(schedule), onTick_(std::move(onTick)) {
    // Precise and single-shot, started afresh as each tick falls due: a tick is never
    // early, and never nearer the one before than the interval, even after a late one.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    timer_.setInterval(intervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (enabled_) timer_.start();
        fire();
    });
    schedule_.timers_.push_back(this);
    setEnabled(enabled);
}

Timer::~Timer() {
    auto& timers = schedule_.timers_;
    timers.erase(std::find(timers.begin(), timers.end(), this));
}

void Timer::setInterval(int ms) {
    timer_.setInterval(ms);
    if (enabled_) timer_.start();
}

void Timer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled) {
        timer_.start();
    } else {
        timer_.stop();
        pending_ = false;
    }
}

TickHold::TickHold(TimerSchedule& schedule) : schedule_(schedule) {
    ++schedule_.held_;
}

TickHold::~TickHold() {
    if (--schedule_.held_ == 0 && !schedule_.tickRunning_) schedule_.deliverPendingTicks();
}

void Timer::fire() {
    if (schedule_.tickRunning_ || schedule_.held_ > 0) {
        pending_ = true;
        return;
    }
    schedule_.tickRunning_ = true;
    // Motions during the tick end before the next one is due.
    schedule_.tickDeadline_ =
        Clock::now() + std::chrono::milliseconds(timer_.interval()) - kTickReserve;
    trapErrors(onTick_);
    schedule_.tickDeadline_ = Clock::time_point::max();
    schedule_.tickRunning_ = false;
    schedule_.deliverPendingTicks();
}

// From the loop, not from inside the tick or the wait that held them.
void TimerSchedule::deliverPendingTicks() {
    for (Timer* timer : timers_) {
        if (!timer->pending_) continue;
        timer->pending_ = false;
        QTimer::singleShot(0, &timer->timer_, [timer] {
            if (!timer->enabled_) return;
            timer->timer_.start();  // the next tick a whole interval after this late one
            timer->fire();
        });
    }
}

}  // namespace platform::forms
