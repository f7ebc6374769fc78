// SPDX-License-Identifier: GPL-2.0-or-later
// The program's random source: single-precision values 0 <= r < 1.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Seeds afresh from the clock.
    virtual void seedFromClock() = 0;
    // The next value r with 0 <= r < 1.
    virtual float next() = 0;
};

class ClockRandomSource : public RandomSource {
public:
    void seedFromClock() override;
    float next() override;
    void seed(std::uint32_t value) { engine_.seed(value); }

private:
    std::mt19937 engine_{0};
};

}  // namespace platform
