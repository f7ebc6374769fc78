// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/timer.h"

#include <algorithm>
#include <vector>

#include "platform/forms/message_box.h"
#include "platform/forms/pacing.h"
#include "platform/forms/trap_errors.h"

namespace platform::forms {
namespace {

bool tickRunning = false;
int ticksHeld = 0;
std::vector<Timer*> liveTimers;

}  // namespace

Timer::Timer(int intervalMs, bool enabled, std::function<void()> onTick)
    : onTick_(std::move(onTick)) {
    // Precise and single-shot, started afresh as each tick falls due: a tick is never
    // early, and never nearer the one before than the interval, even after a late one.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    timer_.setInterval(intervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (enabled_) timer_.start();
        fire();
    });
    liveTimers.push_back(this);
    setEnabled(enabled);
}

Timer::~Timer() {
    liveTimers.erase(std::find(liveTimers.begin(), liveTimers.end(), this));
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

TickHold::TickHold() {
    ++ticksHeld;
}

TickHold::~TickHold() {
    if (--ticksHeld == 0 && !tickRunning) Timer::deliverPendingTicks();
}

void Timer::fire() {
    if (tickRunning || ticksHeld > 0) {
        pending_ = true;
        return;
    }
    tickRunning = true;
    {
        const pacing::Tick tick(std::chrono::milliseconds(timer_.interval()));
        trapErrors(onTick_);
    }
    tickRunning = false;
    deliverPendingTicks();
}

// Ticks that fell due while another tick ran come once each, from the loop.
void Timer::deliverPendingTicks() {
    for (Timer* timer : liveTimers) {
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
