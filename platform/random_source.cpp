// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/random_source.h"

#include <chrono>
#include <cmath>

namespace platform {

void ClockRandomSource::seedFromClock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    engine_.seed(static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

float ClockRandomSource::next() {
    // 24 random bits make every float in [0, 1) with a 2^-24 step, never 1.
    const std::uint32_t bits = engine_() >> 8;
    return std::ldexp(static_cast<float>(bits), -24);
}

}  // namespace platform
