// SPDX-License-Identifier: GPL-2.0-or-later
#include <string>

#include "board/board.h"

namespace board {

std::string counterCaption(const char* text, Int16 value) {
    return text + std::to_string(value.value());
}

void Board::record(Int16 tile) {
    const bool full = MoveCount_ == kHistorySize;
    const bool takesBack = MoveCount_ >= 1 && MoveStack_(MoveCount_ - 1) == tile;
    // A full history takes no new entry: such a slide still happens, but is
    // neither recorded nor counted, so the screen and the model stay in step.
    // A take-back that removes the top entry needs no room and goes ahead.
    if (full && !(takesBack && (Shuffling_ || PlayerMoves_ >= 2))) return;

    if (!full) MoveStack_(MoveCount_) = tile;
    if (takesBack) {
        // The same tile twice on top: the slide takes back the last one.
        const Int16 before = MoveCount_;
        MoveCount_ = MoveCount_ - 1;
        if (Shuffling_) {
            CompMoves_ = CompMoves_ - 2;
        } else if (PlayerMoves_ < 2) {
            MoveCount_ = before + 1;  // refused: kept as a new entry
        } else {
            PlayerMoves_ = PlayerMoves_ - 2;
        }
    } else {
        MoveCount_ = MoveCount_ + 1;
    }

    screen_->setMovesLabel(counterCaption(kMovesText, MoveCount_));
    if (Shuffling_) {
        CompMoves_ = CompMoves_ + 1;
        screen_->setComputerLabel(counterCaption(kComputerText, CompMoves_));
    } else {
        PlayerMoves_ = PlayerMoves_ + 1;
        screen_->setPlayerLabel(counterCaption(kPlayerText, PlayerMoves_));
    }
}

void Board::clearHistory() {
    MoveCount_ = 0;
    CompMoves_ = 0;
    PlayerMoves_ = 0;
}

void Board::PopLables() {
    screen_->setMovesLabel(counterCaption(kMovesText, MoveCount_));
    screen_->setComputerLabel(counterCaption(kComputerText, CompMoves_));
    screen_->setPlayerLabel(counterCaption(kPlayerText, PlayerMoves_));
}

}  // namespace board
