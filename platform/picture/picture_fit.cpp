// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/picture_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/largest_fitting.h"

namespace platform::picture {
// Shrinks a picture by searching for the largest longer side that fits and deriving the shorter
// one from it; a picture that already fits comes back as it is, never enlarged.
QSize fittedWithin(QSize picture, QSize bound) {
    const auto within = [&](QSize size) {
        return size.width() <= bound.width() && size.height() <= bound.height();
    };
    if (picture.isEmpty() || bound.isEmpty() || within(picture)) return picture;
    // Search the longer side, so that every step of it is a step of the size.
    const bool landscape = picture.width() >= picture.height();
    const int longer = landscape ? picture.width() : picture.height();
    const int shorter = landscape ? picture.height() : picture.width();
    const auto sizeAt = [&](int side) {
        // A very thin picture would otherwise round to nothing: 10000x2 at side 100 gives 0.02,
        // kept as 1.
        const int other = std::max(
            1, static_cast<int>(std::lround(static_cast<double>(side) * shorter / longer)));
        return landscape ? QSize(side, other) : QSize(other, side);
    };
    // The full side is already known not to fit, so the search starts one below it: 4000x3000
    // within 1000x1000 ends at 1000x750.
    const int side = platform::largestFitting(longer - 1, [&](int s) { return within(sizeAt(s)); });
    return sizeAt(std::max(1, side));
}

}  // namespace platform::picture
