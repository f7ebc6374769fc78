// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/board.h"

namespace board {

// A board cell or the outside slot: the cells a tile can stand in.
bool Board::isCell(Int16 column, Int16 row) const {
    const bool onBoard = column >= 1 && column <= xx && row >= 1 && row <= yy;
    return onBoard || (column == xx + 1 && row == yy);
}

Int16 Board::tileToSlide(SlideDirection direction) const {
    if (xx <= 0 || yy <= 0) return -1;
    for (Int16 row = 1; row <= yy; row += 1) {
        for (Int16 column = 1; column <= xx + 1; column += 1) {
            if (!isCell(column, row) || !gapAt(column, row)) continue;
            // The tile comes from the side opposite to where it moves.
            Int16 fromColumn = column;
            Int16 fromRow = row;
            if (direction == kLeft) fromColumn = column + 1;
            if (direction == kRight) fromColumn = column - 1;
            if (direction == kUp) fromRow = row + 1;
            if (direction == kDown) fromRow = row - 1;
            if (!isCell(fromColumn, fromRow)) return -1;
            const Int16 code = fromRow * stride() + fromColumn;
            for (Int16 tile = 0; tile <= xx * yy - 1; tile += 1) {
                if (TilePos_(tile) == code) return tile;
            }
            return -1;
        }
    }
    return -1;
}

}  // namespace board
