// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/board.h"
#include "platform/units.h"

namespace board {

using platform::kTwipsPerPixel;

void Board::slide(Int16 tile) {
    // Decoded once: the later tests look around the tile's old cell even after
    // an earlier test has moved it, and find nothing there.
    const Int16 code = TilePos_(tile);
    const Int16 row = rowOf(code);
    const Int16 column = columnOf(code);
    bool moved = false;
    SolvedIn_ = 0;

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
    if (!moved) return;
    noteSlide(tile);
    screen_->tileMoving(tile);
    animate(tile);
}

void Board::noteSlide(Int16 tile) {
    LastMoved_ = tile;
    if (Shuffling_) {
        MixedByShuffle_ = true;  // the shuffle's own slides and any made while it runs
        return;
    }
    if (SolveMode) return;  // the replay's and the layout's: no one's
    PlayerSlides_ = PlayerSlides_ + 1;
    if (MixedByShuffle_ && solved()) {
        SolvedIn_ = PlayerSlides_;
        MixedByShuffle_ = false;
    }
}

void Board::moveTile(Int16 tile, Int16 column, Int16 row, Int16 gapColumn, Int16 gapRow,
                     SlideDirection direction, Int16 codeChange) {
    // A count that leaves 16 bits raises its error before the model changes,
    // so that the model never moves a tile that the screen cannot.
    stepCount(direction);
    SlideDir_ = direction;
    Grid_(gapColumn, gapRow) = 0;
    Grid_(column, row) = -1;
    TilePos_(tile) = TilePos_(tile) + codeChange;
    if (!SolveMode) record(tile);
}

// One twip per step, read back and written each time, so the target is reached
// by the steps alone. The step count is formed only for the direction taken.
void Board::animate(Int16 tile) {
    if (SlideDir_ == kRight) stepEdge(tile, true, +1.0f, stepCount(kRight));
    if (SlideDir_ == kDown) stepEdge(tile, false, +1.0f, stepCount(kDown));
    if (SlideDir_ == kLeft) stepEdge(tile, true, -1.0f, stepCount(kLeft));
    if (SlideDir_ == kUp) stepEdge(tile, false, -1.0f, stepCount(kUp));
}

Int16 Board::stepCount(Int16 direction) const {
    const bool horizontal = direction == kRight || direction == kLeft;
    return ((horizontal ? CellW_ : CellH_) + 1) * kTwipsPerPixel;
}

void Board::stepEdge(Int16 tile, bool horizontal, float twips, Int16 steps) {
    screen_->showMotion(tile, steps.value(), [&] {
        for (Int16 s = 1; s <= steps; s += 1) {
            if (horizontal) {
                screen_->setTileLeft(tile, screen_->tileLeft(tile) + twips);
            } else {
                screen_->setTileTop(tile, screen_->tileTop(tile) + twips);
            }
        }
    });
}

}  // namespace board
