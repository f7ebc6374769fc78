// SPDX-License-Identifier: GPL-2.0-or-later
// Which tile an arrow key slides, and when the picture is whole again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixture.h"

using board::SlideDirection;

class BoardArrowRule : public ::testing::Test, public BoardFixture {};

TEST_F(BoardArrowRule, TakesTheTileOnTheGapsOppositeSideOutsideSlotIncluded) {
    using board::kDown;
    using board::kLeft;
    using board::kRight;
    using board::kUp;
    struct Case {
        const char* where;
        bool slideOut;
        std::vector<int> moves;  // slid after the layout, in order
        SlideDirection direction;
        int tile;  // -1: nothing on that side
    };
    const Case cases[] = {
        // Start of play: gap at the bottom-right cell (5, 4), tile 19 outside.
        {"start", true, {}, kLeft, 19},
        {"start", true, {}, kRight, 18},
        {"start", true, {}, kDown, 14},
        {"start", true, {}, kUp, -1},
        // Solved: the gap in the outside slot, only the bottom-right tile beside it.
        {"solved", false, {}, kRight, 19},
        {"solved", false, {}, kLeft, -1},
        {"solved", false, {}, kUp, -1},
        {"solved", false, {}, kDown, -1},
        // Gap at the top-right cell (5, 1).
        {"top right", true, {14, 9, 4}, kUp, 4},
        {"top right", true, {14, 9, 4}, kRight, 3},
        {"top right", true, {14, 9, 4}, kLeft, -1},
        {"top right", true, {14, 9, 4}, kDown, -1},
        // Gap at the bottom-left cell (1, 4).
        {"bottom left", true, {18, 17, 16, 15}, kLeft, 15},
        {"bottom left", true, {18, 17, 16, 15}, kDown, 10},
        {"bottom left", true, {18, 17, 16, 15}, kRight, -1},
        {"bottom left", true, {18, 17, 16, 15}, kUp, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.where) + ", direction " + std::to_string(c.direction));
        layOut(5, 4, 80, 75, c.slideOut);
        for (int tile : c.moves) model.slide(tile);
        const int gap = gapCode();
        ASSERT_EQ(model.tileToSlide(c.direction).value(), c.tile);
        if (c.tile < 0) continue;
        // The tile found really slides that way, into the gap.
        model.slide(c.tile);
        EXPECT_EQ(model.SlideDir().value(), c.direction);
        EXPECT_EQ(model.TilePos(c.tile).value(), gap);
    }
}

TEST_F(BoardArrowRule, NoBoardLaidOutHasNoTileToSlide) {
    EXPECT_EQ(model.tileToSlide(board::kLeft).value(), -1);
    model.xx = 5;  // the size is known before any picture; the grid is still empty
    model.yy = 4;
    EXPECT_EQ(model.tileToSlide(board::kRight).value(), -1);
    EXPECT_FALSE(model.solved());
}

TEST_F(BoardArrowRule, SolvedOnlyWhenEveryTileIsHome) {
    layOut(5, 4, 80, 75, false);
    EXPECT_TRUE(model.solved());
    model.slide(19);  // the slide-out
    EXPECT_FALSE(model.solved());
    model.slide(18);
    model.slide(18);  // 18 home again, 19 still outside
    EXPECT_FALSE(model.solved());
    model.slide(19);
    EXPECT_TRUE(model.solved());
    // A 2 x 2 board after the 5 x 4 one: stale entries beyond it are not read.
    layOut(2, 2, 80, 75, true);
    EXPECT_FALSE(model.solved());
    model.slide(3);
    EXPECT_TRUE(model.solved());
}
