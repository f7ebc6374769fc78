#include "board/board.h"

namespace board {

void Board::slide(Int16 tile) {
    // Decoded once: the later tests look around the tile's old cell even after
    // an earlier test has moved it, and find nothing there.
    const Int16 code = TilePos_(tile);
    const Int16 row = rowOf(code);
    const Int16 column = columnOf(code);
    bool moved = false;

    if (gapAt(column, row + 1)) {
        moveTile(tile, column, row, column, row + 1, kDown, stride());
        moved = true;
    }
    if (gapAt(column, row - 1)) {
        moveTile(tile, column, row, column, row - 1, kUp, -stride());
        moved = true;
    }
    if (gapAt(column + 1, row)) {
        moveTile(tile, column, row, column + 1, row, kRight, 1);
        moved = true;
    }
    if (gapAt(column - 1, row)) {
        moveTile(tile, column, row, column - 1, row, kLeft, -1);
        moved = true;
    }
    // Without the flag a blocked tile would replay the previous direction.
    if (moved) animate(tile);
}

void Board::moveTile(Int16 tile, Int16 column, Int16 row, Int16 gapColumn, Int16 gapRow,
                     SlideDirection direction, Int16 codeChange) {
    SlideDir_ = direction;
    Grid_(gapColumn, gapRow) = 0;
    Grid_(column, row) = -1;
    TilePos_(tile) = TilePos_(tile) + codeChange;
    if (!SolveMode) record(tile);
}

// One twip per step, read back and written each time, so the target is reached
// by the steps alone.
void Board::animate(Int16 tile) {
    const Int16 across = (CellW_ + 1) * 15;
    const Int16 upDown = (CellH_ + 1) * 15;
    if (SlideDir_ == kRight) {
        for (Int16 s = 1; s <= across; s += 1) screen_->setTileLeft(tile, screen_->tileLeft(tile) + 1.0f);
    }
    if (SlideDir_ == kDown) {
        for (Int16 s = 1; s <= upDown; s += 1) screen_->setTileTop(tile, screen_->tileTop(tile) + 1.0f);
    }
    if (SlideDir_ == kLeft) {
        for (Int16 s = 1; s <= across; s += 1) screen_->setTileLeft(tile, screen_->tileLeft(tile) - 1.0f);
    }
    if (SlideDir_ == kUp) {
        for (Int16 s = 1; s <= upDown; s += 1) screen_->setTileTop(tile, screen_->tileTop(tile) - 1.0f);
    }
}

}  // namespace board
