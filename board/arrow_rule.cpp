// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/board.h"

namespace board {

// A board cell or the outside slot: the cells a tile can stand in.
bool Board::isCell(Int16 column, Int16 row) const {
    const bool onBoard = column >= 1 && column <= xx && row >= 1 && row <= yy;
    return onBoard || (column == xx + 1 && row == yy);
}

Int16 Board::tileToSlide(SlideDirection direction) const {
    const Int16 gap = gapCode();
    if (gap < 0) return -1;
    // The tile comes from the side opposite to where it moves.
    Int16 fromColumn = columnOf(gap);
    Int16 fromRow = rowOf(gap);
    if (direction == kLeft) fromColumn = fromColumn + 1;
    if (direction == kRight) fromColumn = fromColumn - 1;
    if (direction == kUp) fromRow = fromRow + 1;
    if (direction == kDown) fromRow = fromRow - 1;
    if (!isCell(fromColumn, fromRow)) return -1;
    const Int16 code = fromRow * stride() + fromColumn;
    for (Int16 tile = 0; tile <= xx * yy - 1; tile += 1) {
        if (TilePos_(tile) == code) return tile;
    }
    return -1;
}

}  // namespace board
