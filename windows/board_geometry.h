// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's geometry in one place: the board sizes, the tiles and the
// board a picture gives, the window's size for a picture and a board (its
// formulas, never less than what holds the board and the menu bar), and the
// inverse: the largest picture a screen takes at every board size, which the
// viewer then also shows at full size and every tile slides within its step
// count. All sizes are in logical pixels unless a name says twips.
#pragma once

#include <QRect>
#include <QSize>
#include <cstdint>
#include <limits>

#include "platform/forms/screen_room.h"
#include "platform/units.h"

namespace board_geometry {

using platform::forms::ScreenRoom;

inline constexpr int kFewestColumns = 2;
inline constexpr int kMostColumns = 12;
inline constexpr int kFewestRows = 2;
inline constexpr int kMostRows = 10;
// The board the program starts with.
inline constexpr int kFirstColumns = 5;
inline constexpr int kFirstRows = 4;

inline constexpr int kLargestTwips = std::numeric_limits<std::int16_t>::max();
// The height formula's room for the frame and the menu bar: H * 15 + 1000 twips.
inline constexpr int kHeightFormulaExtraTwips = 1000;
// The tallest picture whose window height, by the formula, fits 16 bits.
inline constexpr int kTallestFormulaPicture =
    (kLargestTwips - kHeightFormulaExtraTwips) / platform::kTwipsPerPixel;
// The largest tile a slide moves: its step count, (side + 1) * 15, fits 16 bits.
inline constexpr int kLargestSlidingTile = kLargestTwips / platform::kTwipsPerPixel - 1;
// The least tile side a small picture is enlarged to on the largest board.
inline constexpr int kSmallestTile = 16;

// The viewer at full size shows the board's picture pixel for pixel in a window of
// W * 15 + 300 by H * 15 + 1500 twips (frame included), never narrower than its
// thumbnail window.
inline constexpr int kViewerWidthExtraTwips = 300;
inline constexpr int kViewerHeightExtraTwips = 1500;
inline constexpr int kViewerNarrowestTwips = 4890;
inline constexpr int kWidestFullSize =
    (kLargestTwips - kViewerWidthExtraTwips) / platform::kTwipsPerPixel;
inline constexpr int kTallestFullSize =
    (kLargestTwips - kViewerHeightExtraTwips) / platform::kTwipsPerPixel;

struct BoardSize {
    int columns = kFirstColumns;
    int rows = kFirstRows;
};

// The tiles' size: the picture divided by the board, truncated.
QSize tileSize(QSize picture, BoardSize board);
// The tiles with their one-pixel seams and the outside slot right of the board,
// from the client area's top-left corner.
QRect boardRect(QSize picture, BoardSize board);
// The board proper, without the outside slot.
QRect boardProperRect(QSize picture, BoardSize board);

// The window's outer width by its formula, (1 / columns + 0.05 + 1) * W * 15 twips.
float widthFormulaTwips(int pictureWidth, int columns);
// The window's outer height by its formula, H * 15 + 1000 twips. Raises an error that
// says so when the picture is too tall for it.
float heightFormulaTwips(int pictureHeight);
// The least size of the window inside its frame, menu bar included: the board and the
// outside slot, and every menu of the bar.
QSize leastWindowSize(QSize picture, BoardSize board, const ScreenRoom& room);
// The window's outer size in pixels: its formulas', or the least that holds the board
// and the menu bar where that is larger.
QSize windowSize(QSize picture, BoardSize board, const ScreenRoom& room);

// The widest and the tallest picture the room takes: at every board size the main
// window fits the screen, the viewer at full size fits 16 bits and the screen, and
// every tile slides within its step count. Width and height fit independently, so
// a picture fits exactly when it lies within this bound. At least 1 x 1.
QSize pictureBound(const ScreenRoom& room);

// The smallest whole factor that gives every tile at least kSmallestTile pixels a
// side on the largest board, as far as `bound` allows; 1 for any larger picture.
int enlargement(QSize picture, QSize bound);

}  // namespace board_geometry
