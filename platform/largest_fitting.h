// SPDX-License-Identifier: GPL-2.0-or-later
// The largest value that still fits, found by halving.
#pragma once

namespace platform {

// The largest value in [0, most] that `fitsAt` takes, given that every smaller value
// takes it too; 0 when no value in [1, most] does.
template <typename Fits>
int largestFitting(int most, Fits fitsAt) {
    int low = 0;
    int high = most;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (fitsAt(middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

}  // namespace platform
