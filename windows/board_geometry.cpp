// SPDX-License-Identifier: GPL-2.0-or-later
#include "windows/board_geometry.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cmath>

#include "platform/largest_fitting.h"
#include "platform/runtime_error.h"

using platform::kTwipsPerPixel;

namespace board_geometry {
namespace {

// Works out sizes between a picture, a board and a screen, keeping no state. One direction goes
// from picture and board through tileSize and boardRect to windowSize, which takes the larger of
// the formulas and the least size that holds the tiles and the menu bar. pictureBound goes the
// other way by testing sides against windowSize, so a change to a formula or to the seam moves the
// bound with it. enlargement takes such a bound as the limit to which a small picture may grow.
constexpr int kSeam = 1;  // pixels between neighbouring tiles
// The largest picture side the loader hands out.
constexpr int kLargestPictureSide = kLargestTwips;

// Rounds to the nearest pixel: at 15 twips to the pixel, 7000 twips are 466.67 pixels and give
// 467.
int pixelsOf(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

// Whether a picture `width` pixels wide fits the room across, at every board.
bool fitsAcross(int width, const ScreenRoom& room) {
    // The viewer at full size, frame included.
    if (width > kWidestFullSize ||
        pixelsOf(width * kTwipsPerPixel + kViewerWidthExtraTwips) > room.available.width())
        return false;
    // The fewest columns give the widest tile, so this one test covers every board.
    if (width / kFewestColumns > kLargestSlidingTile) return false;
    // No single column count is always the widest: the tiles of a picture 12 pixels wide take 20
    // pixels at 2 columns but 25 at 12, where the seams outweigh them. The height of 1 is a filler
    // that leaves the width unchanged.
    for (int columns = kFewestColumns; columns <= kMostColumns; ++columns) {
        if (windowSize({width, 1}, {columns, kFewestRows}, room).width() > room.available.width())
            return false;
    }
    return true;
}

// Whether a picture `height` pixels high fits the room down, at every board.
bool fitsDown(int height, const ScreenRoom& room) {
    if (height > kTallestFormulaPicture || height > kTallestFullSize ||
        pixelsOf(height * kTwipsPerPixel + kViewerHeightExtraTwips) > room.available.height())
        return false;
    if (height / kFewestRows > kLargestSlidingTile) return false;
    for (int rows = kFewestRows; rows <= kMostRows; ++rows) {
        if (windowSize({1, height}, {kFewestColumns, rows}, room).height() >
            room.available.height())
            return false;
    }
    return true;
}

}  // namespace

// The remainder belongs to no tile: 500 pixels in 12 columns give tiles of 41, and 8 pixels are
// left over.
QSize tileSize(QSize picture, BoardSize board) {
    return {picture.width() / board.columns, picture.height() / board.rows};
}

// The last tile has no seam after it, hence the final subtraction: 500 x 400 pixels on 5 x 4 give
// tiles of 100 and a rectangle of 605 x 403.
QRect boardRect(QSize picture, BoardSize board) {
    const QSize tile = tileSize(picture, board);
    // The outside slot is one more column.
    return {0, 0, (board.columns + 1) * (tile.width() + kSeam) - kSeam,
            board.rows * (tile.height() + kSeam) - kSeam};
}

QRect boardProperRect(QSize picture, BoardSize board) {
    const QSize tile = tileSize(picture, board);
    return {0, 0, board.columns * (tile.width() + kSeam) - kSeam,
            board.rows * (tile.height() + kSeam) - kSeam};
}

float widthFormulaTwips(int pictureWidth, int columns) {
    // One column more than the picture: the room of the outside slot.
    return static_cast<float>((1.0 / columns + 0.05 + 1.0) * pictureWidth * kTwipsPerPixel);
}

float heightFormulaTwips(int pictureHeight) {
    if (pictureHeight > kTallestFormulaPicture) {
        throw platform::RuntimeError(
            platform::ErrorCode::Overflow,
            QCoreApplication::translate("FrmMain",
                                        "The picture is too tall for the board: it is %1 pixels "
                                        "high, and at most %2 pixels fit.")
                .arg(pictureHeight)
                .arg(kTallestFormulaPicture)
                .toStdString());
    }
    return static_cast<float>(pictureHeight * kTwipsPerPixel + kHeightFormulaExtraTwips);
}

QSize leastWindowSize(QSize picture, BoardSize board, const ScreenRoom& room) {
    const QRect tiles = boardRect(picture, board);
    return {std::max(tiles.width(), room.menuBarWidth), tiles.height() + room.menuBarHeight};
}

QSize windowSize(QSize picture, BoardSize board, const ScreenRoom& room) {
    const QSize least = leastWindowSize(picture, board, room) + room.frame;
    // Too tall for the formula means too tall for any room here, where heightFormulaTwips would
    // throw.
    const int formulaHeight = picture.height() > kTallestFormulaPicture
                                  ? std::numeric_limits<int>::max()
                                  : pixelsOf(heightFormulaTwips(picture.height()));
    return {std::max(least.width(), pixelsOf(widthFormulaTwips(picture.width(), board.columns))),
            std::max(least.height(), formulaHeight)};
}

QSize pictureBound(const ScreenRoom& room) {
    const int width =
        platform::largestFitting(kLargestPictureSide, [&](int w) { return fitsAcross(w, room); });
    const int height =
        platform::largestFitting(kLargestPictureSide, [&](int h) { return fitsDown(h, room); });
    // Taken even if the room is too small for any picture: the window then overhangs.
    return {std::max(1, width), std::max(1, height)};
}

int enlargement(QSize picture, QSize bound) {
    // Both divisions below need sides above zero.
    if (picture.isEmpty()) return 1;
    const auto factorFor = [](int side, int tiles) {
        const int least = kSmallestTile * tiles;
        // Rounded up: a side of 32 over 12 tiles must reach 192, which gives a factor of 6.
        return (least + side - 1) / side;
    };
    const int wanted =
        std::max(factorFor(picture.width(), kMostColumns), factorFor(picture.height(), kMostRows));
    const int allowed =
        std::min(bound.width() / picture.width(), bound.height() / picture.height());
    // A picture beyond the bound makes `allowed` 0; the factor still stays at 1, as nothing is
    // shrunk here.
    return std::max(1, std::min(wanted, allowed));
}

}  // namespace board_geometry
