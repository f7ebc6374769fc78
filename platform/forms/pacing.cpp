// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/pacing.h"

#include <QRect>
#include <QWidget>
#include <chrono>
#include <thread>

namespace platform::pacing {
namespace {

using Clock = std::chrono::steady_clock;
bool paced = true;
Clock::time_point nextFrame;

constexpr auto kPerPixel = std::chrono::microseconds(1000);
// After a pause longer than this a new motion starts; it does not catch up.
constexpr auto kRestartAfter = std::chrono::milliseconds(30);

}  // namespace

void setEnabled(bool enabled) {
    paced = enabled;
}
bool enabled() {
    return paced;
}

void present(QWidget& moved, const QRect& oldRect) {
    QWidget* window = moved.window();
    if (!paced || !window->isVisible() || window->isMinimized() || !moved.isVisible()) return;
    if (QWidget* parent = moved.parentWidget()) parent->repaint(oldRect.united(moved.geometry()));

    const auto now = Clock::now();
    if (nextFrame + kRestartAfter < now) nextFrame = now;
    nextFrame += kPerPixel;
    std::this_thread::sleep_until(nextFrame);
}

}  // namespace platform::pacing
