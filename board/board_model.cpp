// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/board.h"

namespace board {

void Board::layOut(Int16 cellWidth, Int16 cellHeight, const std::function<void()>& placeTileViews) {
    setCellSize(cellWidth, cellHeight);
    reset();
    placeTileViews();
    LastMoved_ = -1;
    // The outside slot holds the gap after the reset and lies right of the last tile's home, so
    // this slide goes right. On a 4 x 3 board tile 11 moves from code 22 to 23.
    if (!SolveMode) slide(xx * yy - 1);
    // Comes after the slide-out, which was recorded and counted as a player's move.
    clearHistory();
    // A fresh board: mixed by no shuffle yet, whatever the slide-out was.
    MixedByShuffle_ = false;
    PlayerSlides_ = 0;
    SolvedIn_ = 0;
    PopLables();
}

// A non-zero cell marks the gap. The largest board, 12 x 10, reaches column 14 and row 11, still
// inside the grid.
void Board::reset() {
    for (Int16 row = 0; row <= yy + 1; row += 1) {
        for (Int16 column = 0; column <= xx + 2; column += 1) Grid_(column, row) = 0;
    }
    Grid_(xx + 1, yy) = -1;
    for (Int16 r = 0; r <= yy - 1; r += 1) {
        for (Int16 c = 0; c <= xx - 1; c += 1) TilePos_(r * xx + c) = homeCode(r * xx + c);
    }
}

// The added ones skip the border row and column: with 4 columns the stride is 6, and tile 5 lives
// at 2 * 6 + 2 = 14.
Int16 Board::homeCode(Int16 tile) const {
    return (tile / xx + 1) * stride() + (tile % xx + 1);
}

bool Board::solved() const {
    // Without this test an empty board would pass as solved, as the loop would find no tile out of
    // place.
    if (xx <= 0 || yy <= 0) return false;
    for (Int16 tile = 0; tile <= xx * yy - 1; tile += 1) {
        if (TilePos_(tile) != homeCode(tile)) return false;
    }
    return true;
}

Int16 Board::gapCode() const {
    if (xx <= 0 || yy <= 0) return -1;
    for (Int16 row = 1; row <= yy; row += 1) {
        // Runs one column past the board for the outside slot; isCell turns that column down on
        // every row but the last.
        for (Int16 column = 1; column <= xx + 1; column += 1) {
            if (isCell(column, row) && gapAt(column, row)) return row * stride() + column;
        }
    }
    return -1;
}

SlideDirection Board::directionToGap(Int16 tile) const {
    const Int16 gap = gapCode();
    const Int16 code = TilePos_(tile);
    if (gap < 0) return kNoDirection;
    if (gap == code + stride()) return kDown;
    if (gap == code - stride()) return kUp;
    if (gap == code + 1) return kRight;
    if (gap == code - 1) return kLeft;
    return kNoDirection;
}

bool Board::gapAt(Int16 column, Int16 row) const {
    // Keeps a neighbour beyond the grid from raising the subscript error.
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
