// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/board.h"

namespace board {

void Board::startShuffle(platform::RandomSource& random) {
    random.seedFromClock();
    MoveR = 0;
    ShuffleBase_ = PlayerMoves_;
    Shuffling_ = platform::kTrue;
}

bool Board::shuffleTick(platform::RandomSource& random) {
    for (;;) {
        MoveR = MoveR + 1;
        // Reaching or passing the budget ends the run: a smaller board chosen
        // meanwhile shrinks the budget below the count.
        if (MoveR >= Int32(shuffleBudget())) {
            Shuffling_ = platform::kFalse;
            CompMoves_ = MoveCount_ - PlayerMoves_;
            PlayerSlides_ = 0;
            return false;
        }
        const double draw = static_cast<double>(random.next()) * xx.value() * yy.value();
        const Int16 tile = static_cast<long long>(draw);
        if (bordersGap(tile)) {
            slide(tile);
            return true;
        }
    }
}

}  // namespace board
