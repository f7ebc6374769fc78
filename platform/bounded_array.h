// SPDX-License-Identifier: GPL-2.0-or-later
// Fixed-size arrays with declared bounds: every index, negative ones included,
// is tested and an index outside the bounds raises the subscript error.
#pragma once

#include <array>
#include <cstddef>

#include "platform/checked_int.h"
#include "platform/runtime_error.h"

namespace platform {

constexpr long indexValue(long v) {
    return v;
}
template <typename Rep>
constexpr long indexValue(Checked<Rep> v) {
    return v.value();
}

template <typename T, long Lower, long Upper>
class BoundedArray {
    static_assert(Lower <= Upper);

public:
    static constexpr long lower() { return Lower; }
    static constexpr long upper() { return Upper; }

    template <typename I>
    T& operator()(I index) {
        return items_[slot(indexValue(index))];
    }
    template <typename I>
    const T& operator()(I index) const {
        return items_[slot(indexValue(index))];
    }

private:
    static std::size_t slot(long index) {
        if (index < Lower || index > Upper) raiseSubscript();
        return static_cast<std::size_t>(index - Lower);
    }

    std::array<T, Upper - Lower + 1> items_{};
};

// Two indexes, each 0..Upper: Grid(column, row) style.
template <typename T, long UpperA, long UpperB>
class BoundedArray2D {
public:
    template <typename I, typename J>
    T& operator()(I a, J b) {
        return items_[slot(indexValue(a), indexValue(b))];
    }
    template <typename I, typename J>
    const T& operator()(I a, J b) const {
        return items_[slot(indexValue(a), indexValue(b))];
    }

private:
    static std::size_t slot(long a, long b) {
        if (a < 0 || a > UpperA || b < 0 || b > UpperB) raiseSubscript();
        return static_cast<std::size_t>(a * (UpperB + 1) + b);
    }

    std::array<T, (UpperA + 1) * (UpperB + 1)> items_{};
};

}  // namespace platform
