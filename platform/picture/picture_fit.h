// SPDX-License-Identifier: GPL-2.0-or-later
// How large a picture may be on the board. A picture whose main window would not
// fit the screen at the widest board, or that is too tall for the window's height
// in twips, is scaled down to the largest size of the same shape that fits.
#pragma once

#include <QSize>

namespace platform::picture {

// The tallest picture whose window height, H * 15 + 1000 twips, fits 16 bits.
inline constexpr int kTallestBoardPicture = 2117;

// The room that the main window has on its screen, in pixels.
struct ScreenRoom {
    QSize available;  // the screen's available area (without panels and docks)
    QSize frame;      // what the window frame adds around the client area
    int menuBar = 0;  // the menu bar's height
};

// The size the board takes `picture` at: its own size when the window fits the
// room at every board size, else the largest size of the same aspect that does.
QSize boardPictureSize(QSize picture, const ScreenRoom& room);

// The widest and the tallest picture the board takes in the room. Width and height
// fit independently, so a picture fits exactly when it lies within this bound, and
// boardPictureSize(picture, room) is fittedWithin(picture, boardPictureBound(room)):
// a decoder handed the bound returns the picture at its board size.
QSize boardPictureBound(const ScreenRoom& room);

// `picture` when it lies within `bound` (or either is empty), else the largest size of
// the same aspect that does, its shorter side rounded to the nearest pixel.
QSize fittedWithin(QSize picture, QSize bound);

}  // namespace platform::picture
