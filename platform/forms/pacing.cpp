// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/pacing.h"

#include <QCoreApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/forms/control.h"

namespace platform::forms::pacing {
namespace {

Clock::duration framePeriodOf(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    double hz = screen ? screen->refreshRate() : 0;
    if (!(hz >= 1)) hz = kFallbackRefreshHz;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / hz));
}

// Draws what every window has waiting to be drawn; handles no other event.
void drawPending() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

}  // namespace

Motion::Motion(Control& moving, int distancePixels, const TimerSchedule& timers) {
    QWidget& widget = moving.widget();
    if (!timers.paced() || moving.motion_ || !widget.isVisible() || widget.window()->isMinimized())
        return;
    began_ = Clock::now();
    framePeriod_ = framePeriodOf(widget);
    Clock::duration length = kMotionDuration;
    const Clock::time_point deadline = timers.tickDeadline();
    if (deadline != Clock::time_point::max()) {
        length = std::min(length, std::max(Clock::duration::zero(), deadline - began_));
    }
    frames_ = std::max(1, static_cast<int>(length / framePeriod_));
    distance_ = std::max(1, distancePixels);
    moving_ = &moving;
    widget_ = &widget;
    start_ = widget.pos();
    shown_ = widget.geometry();
    target_ = shown_;
    moving.motion_ = this;
    drawPending();
}

Motion::~Motion() {
    if (!moving_) return;
    if (shownFrame_ < frames_ || shown_ != target_) presentFrame(frames_);
    moving_->motion_ = nullptr;
}

// The first position that reaches a frame's share of the way is shown at that
// frame's time; the positions in between are never drawn. When drawing is
// slower than the display, a frame whose time has passed is left out, so the
// motion still keeps to its time and draws at most once per frame.
void Motion::hold(const QRect& target) {
    target_ = target;
    const double progress = (target.topLeft() - start_).manhattanLength() / distance_;
    const int frame = std::min(frames_, static_cast<int>(std::floor(progress * frames_ + 1e-9)));
    if (frame <= shownFrame_) return;
    const auto elapsedFrames = static_cast<int>((Clock::now() - began_) / framePeriod_);
    if (frame < frames_ && frame < elapsedFrames) return;
    presentFrame(frame);
}

void Motion::presentFrame(int frame) {
    std::this_thread::sleep_until(began_ + frame * framePeriod_);
    widget_->setGeometry(target_);
    const QRect area = shown_.united(target_);
    shown_ = target_;
    shownFrame_ = frame;
    if (QWidget* parent = widget_->parentWidget()) parent->repaint(area);
    drawPending();
}

}  // namespace platform::forms::pacing
