// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "board_fixture.h"

using platform::ErrorCode;
using platform::RuntimeError;

class Board : public ::testing::Test, public BoardFixture {};

TEST_F(Board, ResetPutsEveryTileHomeAndTheGapOutside) {
    struct Case {
        int columns, rows;
        std::vector<int> firstCodes;
        int lastCode, outsideColumn, outsideCode;
    };
    const Case cases[] = {
        {5, 4, {8, 9, 10, 11, 12, 15}, 33, 6, 34},
        {2, 2, {5, 6, 9, 10}, 10, 3, 11},
        {12, 10, {15, 16}, 152, 13, 153},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        layOut(c.columns, c.rows, 80, 75, false);
        for (size_t i = 0; i < c.firstCodes.size(); ++i) {
            EXPECT_EQ(model.TilePos(static_cast<long>(i)).value(), c.firstCodes[i]);
        }
        EXPECT_EQ(model.TilePos(c.columns * c.rows - 1).value(), c.lastCode);
        EXPECT_EQ(model.Grid(c.outsideColumn, c.rows).value(), -1);
        EXPECT_EQ(gapCount(), 1);
        EXPECT_EQ(model.outsideSlotCode().value(), c.outsideCode);
    }
}

TEST_F(Board, SmallerBoardKeepsStaleCellsBeyondItsBorder) {
    layOut(12, 10, 10, 10, false);
    layOut(2, 2, 10, 10, false);
    EXPECT_EQ(model.Grid(13, 10).value(), -1);  // stale, never read on a 2 x 2 board
    EXPECT_EQ(model.Grid(3, 2).value(), -1);
}

TEST_F(Board, DecodesCodesIntoRowAndColumn) {
    layOut(5, 4, 80, 75, false);
    EXPECT_EQ(model.rowOf(33).value(), 4);
    EXPECT_EQ(model.columnOf(33).value(), 5);
    EXPECT_EQ(model.rowOf(34).value(), 4);
    EXPECT_EQ(model.columnOf(34).value(), 6);
}

TEST_F(Board, SlideOutMovesTheLastTileRightByOnePitch) {
    layOut(5, 4, 80, 75, false);
    const float startLeft = screen.left[19];
    model.slide(19);
    EXPECT_EQ(model.SlideDir().value(), board::kRight);
    EXPECT_EQ(model.TilePos(19).value(), 34);
    EXPECT_EQ(model.Grid(5, 4).value(), -1);
    EXPECT_EQ(model.Grid(6, 4).value(), 0);
    EXPECT_EQ(screen.steps, 1215);
    EXPECT_EQ(screen.left[19], startLeft + 1215);
    EXPECT_EQ(screen.left[19], 6075);
    EXPECT_EQ(screen.top[19], 3420);
}

TEST_F(Board, TileWithTheGapBelowMovesDownOnceAndIsRecordedOnce) {
    layOut(5, 4);  // gap at (5, 4); tile 14 is at (5, 3)
    screen.steps = 0;
    model.slide(14);
    EXPECT_EQ(model.SlideDir().value(), board::kDown);
    EXPECT_EQ(model.TilePos(14).value(), 33);
    EXPECT_EQ(screen.steps, 1140);
    EXPECT_EQ(screen.top[14], 3420);
    EXPECT_EQ(model.MoveCount().value(), 1);
    EXPECT_EQ(model.MoveStack(0).value(), 14);
    EXPECT_EQ(gapCount(), 1);
    EXPECT_EQ(gapCode(), 26);
}

TEST_F(Board, BlockedTileChangesNothing) {
    layOut(5, 4);
    model.slide(18);  // a real move first, so SlideDir and the history hold something
    const auto before = screen;
    const int dir = model.SlideDir().value();
    model.slide(0);
    EXPECT_EQ(model.SlideDir().value(), dir);
    EXPECT_EQ(model.TilePos(0).value(), 8);
    EXPECT_EQ(model.MoveCount().value(), 1);
    EXPECT_EQ(screen.steps, before.steps);
    EXPECT_EQ(screen.labelWrites, before.labelWrites);
    EXPECT_EQ(screen.left, before.left);
    EXPECT_EQ(screen.top, before.top);
}

TEST_F(Board, SolveModeSlidesAnimateButRecordNothing) {
    layOut(5, 4);
    model.SolveMode = platform::kTrue;
    const int writes = screen.labelWrites;
    model.slide(18);
    EXPECT_EQ(model.TilePos(18).value(), 33);
    EXPECT_EQ(screen.left[18], 4860);
    EXPECT_EQ(model.MoveCount().value(), 0);
    EXPECT_EQ(screen.labelWrites, writes);
}

TEST_F(Board, TakeBacksFollowWhoMovedAndTheirCount) {
    layOut(5, 4);
    struct Step {
        int tile;
        bool shuffling;
        int moves, computer, player;
    };
    // 18 right then straight back, again and again; then a shuffle takes back.
    const Step steps[] = {
        {18, false, 1, 0, 1},  // new move
        {18, false, 2, 0, 2},  // take-back refused: fewer than two on the count
        {18, false, 1, 0, 1},  // take-back
        {18, false, 2, 0, 2}, {14, false, 3, 0, 3},
        {14, true, 2, -1, 3},  // the computer takes back the player's move, unguarded
    };
    for (const Step& s : steps) {
        if (s.shuffling) model.startShuffle(*std::make_unique<ScriptedRandom>());
        model.slide(s.tile);
        EXPECT_EQ(model.MoveCount().value(), s.moves);
        EXPECT_EQ(model.CompMoves().value(), s.computer);
        EXPECT_EQ(model.PlayerMoves().value(), s.player);
    }
    EXPECT_EQ(screen.moves, "Total Moves: 2");
    EXPECT_EQ(screen.computer, "Computer: -1");
    EXPECT_EQ(screen.player, "Player: 3");
}

TEST_F(Board, FullHistoryTakesBackButRecordsNoNewMove) {
    layOut(5, 4);
    // Alternate two tiles around the gap so that no move takes back the one before.
    int previous = -1;
    for (int i = 0; i < 2001; ++i) {
        const int t = movableTile(previous);
        model.slide(t);
        previous = t;
    }
    EXPECT_EQ(model.MoveCount().value(), 2001);
    EXPECT_EQ(model.MoveStack(2000).value(), previous);
    EXPECT_EQ(screen.moves, "Total Moves: 2001");

    // Taking back the top entry still removes it and lowers the counts.
    const int beforeTop = model.MoveStack(1999).value();
    model.slide(previous);
    EXPECT_EQ(model.MoveCount().value(), 2000);
    EXPECT_EQ(model.PlayerMoves().value(), 2000);
    EXPECT_EQ(model.MoveStack(1999).value(), beforeTop);
    EXPECT_EQ(screen.moves, "Total Moves: 2000");
    EXPECT_EQ(screen.player, "Player: 2000");
    // With room again, the same slide once more is a new entry that fills it.
    model.slide(previous);
    EXPECT_EQ(model.MoveCount().value(), 2001);
    EXPECT_EQ(model.MoveStack(2000).value(), previous);

    // A new move on a full history slides but is neither recorded nor counted.

    const int t = movableTile(previous);
    const int codeBefore = model.TilePos(t).value();
    const int writes = screen.labelWrites;
    model.slide(t);
    EXPECT_NE(model.TilePos(t).value(), codeBefore);  // the tile moved on the board
    EXPECT_EQ(model.MoveCount().value(), 2001);
    EXPECT_EQ(model.PlayerMoves().value(), 2001);
    EXPECT_EQ(screen.labelWrites, writes);
    EXPECT_EQ(gapCount(), 1);

    // A fresh layout (with its recorded slide-out) works on a full history.
    EXPECT_NO_THROW(layOut(5, 4));
    EXPECT_EQ(screen.moves, "Total Moves: 0");
}

TEST_F(Board, StrayIndexesRaiseTheSubscriptErrorBeforeAnyChange) {
    layOut(5, 4);
    for (int bad : {121, -1}) {
        try {
            model.slide(bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.code(), ErrorCode::SubscriptOutOfRange);
        }
    }
    EXPECT_EQ(model.MoveCount().value(), 0);
}

// A tile 2184 pixels wide fits its view (32760 twips) but not its slide: 2185
// steps of a twip leave 16 bits. The error comes before the model moves, so the
// board and the screen still agree.
TEST_F(Board, SlideTooLongForSixteenBitsRaisesBeforeAnyChange) {
    layOut(2, 2, 2184, 10, false);
    const int home = model.TilePos(3).value();
    const auto before = screen;
    try {
        model.slide(3);  // home beside the outside slot, where the gap is
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.code(), ErrorCode::Overflow);
    }
    EXPECT_EQ(model.TilePos(3).value(), home);
    EXPECT_EQ(model.Grid(3, 2).value(), -1);  // the gap stays in the outside slot
    EXPECT_EQ(model.Grid(2, 2).value(), 0);
    EXPECT_EQ(model.MoveCount().value(), 0);
    EXPECT_EQ(screen.steps, before.steps);
    EXPECT_EQ(screen.left, before.left);

    layOut(2, 2, 2183, 10);  // one pixel narrower slides out
    EXPECT_EQ(model.TilePos(3).value(), home + 1);
}

TEST_F(Board, ClickBeforeAnyPictureDoesNothing) {
    model.xx = 5;
    model.yy = 4;  // read from the chooser, but nothing laid out: every code is 0
    EXPECT_NO_THROW(model.slide(0));
    EXPECT_EQ(screen.steps, 0);
    EXPECT_EQ(model.MoveCount().value(), 0);
}
