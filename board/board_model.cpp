// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/board.h"

namespace board {

void Board::layOut(Int16 cellWidth, Int16 cellHeight, const std::function<void()>& placeTileViews) {
    setCellSize(cellWidth, cellHeight);
    reset();
    placeTileViews();
    if (!SolveMode) slide(xx * yy - 1);
    clearHistory();
    PopLables();
}

void Board::reset() {
    for (Int16 row = 0; row <= yy + 1; row += 1) {
        for (Int16 column = 0; column <= xx + 2; column += 1) Grid_(column, row) = 0;
    }
    Grid_(xx + 1, yy) = -1;
    for (Int16 r = 0; r <= yy - 1; r += 1) {
        for (Int16 c = 0; c <= xx - 1; c += 1) TilePos_(r * xx + c) = homeCode(r * xx + c);
    }
}

Int16 Board::homeCode(Int16 tile) const {
    return (tile / xx + 1) * stride() + (tile % xx + 1);
}

bool Board::solved() const {
    if (xx <= 0 || yy <= 0) return false;
    for (Int16 tile = 0; tile <= xx * yy - 1; tile += 1) {
        if (TilePos_(tile) != homeCode(tile)) return false;
    }
    return true;
}

bool Board::gapAt(Int16 column, Int16 row) const {
    if (column < 0 || column >= kGridColumns || row < 0 || row >= kGridRows) return false;
    return Grid_(column, row) != 0;
}

bool Board::bordersGap(Int16 tile) const {
    const Int16 code = TilePos_(tile);
    const Int16 row = rowOf(code);
    const Int16 column = columnOf(code);
    // All four neighbours are read, as the slide itself will.
    const bool below = gapAt(column, row + 1);
    const bool above = gapAt(column, row - 1);
    const bool right = gapAt(column + 1, row);
    const bool left = gapAt(column - 1, row);
    return below || above || right || left;
}

}  // namespace board
