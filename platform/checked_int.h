// SPDX-License-Identifier: GPL-2.0-or-later
// Signed 16- and 32-bit integers whose arithmetic raises the overflow error
// instead of wrapping, and whose division truncates towards zero.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/runtime_error.h"

namespace platform {

template <typename Rep>
class Checked {
public:
    using rep = Rep;

    constexpr Checked() = default;
    // Implicit from a plain integer: literals and loop counters mix freely with
    // checked values; a value outside the range raises the overflow error.
    constexpr Checked(long long v) : v_(narrow(v)) {}  // NOLINT(google-explicit-constructor)
    // Between widths: widening always works, narrowing raises the overflow error.
    template <typename Other>
    constexpr Checked(Checked<Other> v) : v_(narrow(v.value())) {}  // NOLINT

    constexpr Rep value() const { return v_; }
    constexpr explicit operator Rep() const { return v_; }
    constexpr explicit operator bool() const { return v_ != 0; }

    friend constexpr Checked operator+(Checked a, Checked b) {
        return Checked(static_cast<long long>(a.v_) + b.v_);
    }
    friend constexpr Checked operator-(Checked a, Checked b) {
        return Checked(static_cast<long long>(a.v_) - b.v_);
    }
    friend constexpr Checked operator*(Checked a, Checked b) {
        return Checked(static_cast<long long>(a.v_) * b.v_);
    }
    // Integer division: truncates; dividing by zero raises its own error.
    friend constexpr Checked operator/(Checked a, Checked b) {
        if (b.v_ == 0) raiseDivisionByZero();
        return Checked(static_cast<long long>(a.v_) / b.v_);
    }
    friend constexpr Checked operator%(Checked a, Checked b) {
        if (b.v_ == 0) raiseDivisionByZero();
        return Checked(static_cast<long long>(a.v_) % b.v_);
    }
    constexpr Checked operator-() const { return Checked(-static_cast<long long>(v_)); }

    constexpr Checked& operator+=(Checked o) { return *this = *this + o; }
    constexpr Checked& operator-=(Checked o) { return *this = *this - o; }
    constexpr Checked& operator*=(Checked o) { return *this = *this * o; }

    friend constexpr bool operator==(Checked a, Checked b) { return a.v_ == b.v_; }
    friend constexpr auto operator<=>(Checked a, Checked b) { return a.v_ <=> b.v_; }

private:
    static constexpr Rep narrow(long long v) {
        if (v < std::numeric_limits<Rep>::min() || v > std::numeric_limits<Rep>::max()) {
            raiseOverflow();
        }
        return static_cast<Rep>(v);
    }

    Rep v_ = 0;
};

using Int16 = Checked<std::int16_t>;
using Int32 = Checked<std::int32_t>;

// Booleans as the form runtime keeps them: true is -1, false is 0.
using Flag = Int16;
inline constexpr std::int16_t kTrue = -1;
inline constexpr std::int16_t kFalse = 0;

}  // namespace platform
