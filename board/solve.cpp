// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/board.h"

namespace board {

int Board::solveInterval() const {
    // Separate tests, not a chain: the last one that holds decides.
    int interval = 0;
    if (yy * xx < 50) interval = 200;
    if (yy * xx >= 50) interval = 120;
    if (yy * xx >= 80) interval = 80;
    if (yy * xx >= 100) interval = 50;
    return interval;
}

bool Board::startSolve() {
    if (MoveCount_ <= 0) return false;
    SolveMode = platform::kTrue;
    return true;
}

bool Board::replayTick() {
    // The board was laid out afresh while the replay ran: nothing to take back.
    if (MoveCount_ <= 0) return true;

    // Entries ShuffleBase + 1 .. ShuffleBase + CompMoves count as the computer's.
    if (MoveCount_ <= ShuffleBase_ + CompMoves_ && MoveCount_ > ShuffleBase_) {
        CompMoves_ = CompMoves_ - 1;
    } else {
        PlayerMoves_ = PlayerMoves_ - 1;
    }
    MoveCount_ = MoveCount_ - 1;
    PopLables();
    slide(MoveStack_(MoveCount_));
    return MoveCount_ == 0;
}

}  // namespace board
