// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/picture_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/picture/picture_limits.h"
#include "platform/units.h"

namespace platform::picture {
namespace {

// The widest board has 2 columns: the window is 1/2 + 0.05 + 1 picture widths.
constexpr double kWidestWindowFactor = 1.0 / 2 + 0.05 + 1.0;
constexpr int kFewestColumns = 2;
constexpr int kMostRows = 10;
constexpr int kWindowHeightExtraTwips = 1000;  // frame and menu bar in the height formula

bool fits(int width, int height, const ScreenRoom& room) {
    if (height > kTallestBoardPicture) return false;
    // The window as its formulas size it for the widest board.
    if (kWidestWindowFactor * width > room.available.width()) return false;
    if (height * kTwipsPerPixel + kWindowHeightExtraTwips >
        room.available.height() * kTwipsPerPixel)
        return false;
    // The board itself, seams and outside slot included, inside frame and menu bar.
    const int boardWidth = (kFewestColumns + 1) * (width / kFewestColumns + 1);
    const int boardHeight = height + kMostRows;
    return boardWidth + room.frame.width() <= room.available.width() &&
           boardHeight + room.menuBar + room.frame.height() <= room.available.height();
}

// The largest value in [1, most] that `fitsAt` takes, 0 when none.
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

}  // namespace

QSize boardPictureBound(const ScreenRoom& room) {
    const int width = largestFitting(kMaxPictureSide, [&](int w) { return fits(w, 1, room); });
    const int height =
        largestFitting(kTallestBoardPicture, [&](int h) { return fits(1, h, room); });
    // Taken even if the room is too small for any picture, as by boardPictureSize.
    return QSize(std::max(1, width), std::max(1, height));
}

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
        const int other = std::max(
            1, static_cast<int>(std::lround(static_cast<double>(side) * shorter / longer)));
        return landscape ? QSize(side, other) : QSize(other, side);
    };
    const int side = largestFitting(longer - 1, [&](int s) { return within(sizeAt(s)); });
    return sizeAt(std::max(1, side));
}

QSize boardPictureSize(QSize picture, const ScreenRoom& room) {
    return fittedWithin(picture, boardPictureBound(room));
}

}  // namespace platform::picture
