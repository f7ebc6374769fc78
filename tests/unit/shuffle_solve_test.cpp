// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "board_fixture.h"

// Drives the board model through shuffles and solves with a scripted random source, one tick at a
// time, and checks its counts, tile places and labels. A test lays out a board, may slide tiles as
// the player, then calls startShuffle and ticks until shuffleTick returns false. The solve tests
// go on with startSolve and call replayTick, which returns true when the history runs out. Slides
// of the player and of the shuffle share one history, so the order of these calls fixes the
// expected numbers.
class BoardShuffle : public ::testing::Test, public BoardFixture {
protected:
    ScriptedRandom random;

    // Runs ticks until the shuffle ends; returns how many slid a tile.
    int runToEnd() {
        // The tick that ends the shuffle returns false and is not counted.
        int slides = 0;
        while (model.shuffleTick(random)) ++slides;
        return slides;
    }
};

TEST_F(BoardShuffle, EndsAtTheBudgetWithTheComputersShare) {
    layOut(5, 4);
    model.startShuffle(random);
    EXPECT_EQ(random.seeds, 1);
    // The budgets in these tests fit twice the square of the tile count: 2 x 20 x 20 = 800 here, 2
    // x 4 x 4 = 32 on a 2 x 2 board.
    EXPECT_EQ(model.shuffleBudget().value(), 800);
    const int slides = runToEnd();
    EXPECT_GT(slides, 0);
    EXPECT_EQ(model.MoveR.value(), 800);
    EXPECT_FALSE(model.Shuffling());
    EXPECT_EQ(model.CompMoves().value(), model.MoveCount().value() - model.PlayerMoves().value());
    EXPECT_EQ(gapCount(), 1);
}

TEST_F(BoardShuffle, FirstSlideAfterAWholeLayoutMovesTheBottomRightTile) {
    // With SolveMode set, the layout puts tile 19 home too, which leaves the outside slot to its
    // right as the gap.
    model.SolveMode = platform::kTrue;
    layOut(5, 4);  // Quick Solve: every tile home
    model.SolveMode = platform::kFalse;
    random.tiles = {0, 7, 3, 19};  // only tile 19 borders the gap
    model.startShuffle(random);
    EXPECT_TRUE(model.shuffleTick(random));
    // Failed attempts count as well: tiles 0, 7 and 3 cannot slide and 19 can, so one tick uses
    // four attempts.
    EXPECT_EQ(model.MoveR.value(), 4);
    // A position code is row x (columns + 2) + column: tile 19 goes from 4 x 7 + 5 = 33 to the
    // outside slot, 4 x 7 + 6 = 34.
    EXPECT_EQ(model.TilePos(19).value(), 34);
    EXPECT_EQ(screen.computer, "Computer: 1");
}

TEST_F(BoardShuffle, RestartingCountsAgainAndTakesThePlayersCount) {
    layOut(5, 4);
    // Each tile fills the gap left by the one before: 18 moves right, 17 follows it, 12 drops from
    // the row above.
    model.slide(18);
    model.slide(17);
    model.slide(12);
    model.startShuffle(random);
    EXPECT_EQ(model.ShuffleBase().value(), 3);
    model.shuffleTick(random);
    const int recorded = model.MoveCount().value();
    model.startShuffle(random);
    EXPECT_EQ(model.MoveR.value(), 0);
    EXPECT_EQ(model.MoveCount().value(), recorded);  // the history is kept
    // A player's slide while the shuffle runs counts to the computer.
    const int computer = model.CompMoves().value();
    model.slide(movableTile(-1));
    EXPECT_EQ(model.PlayerMoves().value(), 3);
    EXPECT_NE(model.CompMoves().value(), computer);
}

TEST_F(BoardShuffle, EndsWhenASmallerBoardShrinksTheBudgetBelowTheCount) {
    layOut(5, 4);
    model.startShuffle(random);
    // Within the first board's 800 but far past the next one's 32. The tick still counts its
    // attempt, giving 501, and has to end although the count never equals the budget.
    model.MoveR = 500;
    layOut(2, 2);  // budget 32
    random.boardTiles = 4;
    EXPECT_FALSE(model.shuffleTick(random));
    EXPECT_EQ(model.MoveR.value(), 501);
    EXPECT_FALSE(model.Shuffling());
}

// The budget needs only xx and yy, but with no tiles laid out nothing can slide, so the first tick
// uses up all 800 attempts and returns false.
TEST_F(BoardShuffle, BeforeAnyBoardTheAttemptsFailUntilTheBudgetIsSpent) {
    model.xx = 5;
    model.yy = 4;
    model.startShuffle(random);
    EXPECT_EQ(runToEnd(), 0);
    EXPECT_EQ(model.MoveR.value(), 800);
}

class BoardSolve : public BoardShuffle {};

TEST_F(BoardSolve, PaceFollowsTheNumberOfTiles) {
    const struct {
        int columns, rows, interval;
    } cases[] = {{7, 7, 200}, {10, 5, 120}, {11, 7, 120}, {8, 10, 80}, {10, 8, 80},
                 {11, 9, 80}, {10, 10, 50}, {12, 10, 50}, {2, 2, 200}};
    // The product decides, not the shape: 49 tiles give 200 and 50 give 120, 77 still give 120 and
    // 80 give 80, 99 give 80 and 100 give 50.
    for (const auto& c : cases) {
        model.xx = c.columns;
        model.yy = c.rows;
        EXPECT_EQ(model.solveInterval(), c.interval) << c.columns << "x" << c.rows;
    }
}

TEST_F(BoardSolve, EmptyHistoryStartsNothing) {
    layOut(5, 4);
    EXPECT_FALSE(model.startSolve());
    EXPECT_FALSE(model.SolveMode);
}

// The worked 3 x 2 example: the player moves a and b, a shuffle leaves c, d, e,
// the player moves f; the replay takes them back newest first.
TEST_F(BoardSolve, ReplaysTheHistoryBackwardsSplittingComputerAndPlayer) {
    layOut(3, 2);  // gap at (3, 2); tiles 0 1 2 / 3 4 [ ] 5 outside
    random.boardTiles = 6;
    std::vector<int> moved;
    auto playerSlide = [&] {
        const int t = movableTile(moved.empty() ? -1 : moved.back());
        model.slide(t);
        moved.push_back(t);
    };
    playerSlide();
    playerSlide();
    model.startShuffle(random);
    for (int i = 0; i < 3; ++i) {
        random.tiles = {movableTile(moved.back())};
        moved.push_back(random.tiles.front());
        ASSERT_TRUE(model.shuffleTick(random));
    }
    // Jumps to the last attempt: the budget is 2 x 6 x 6 = 72, so the next tick takes MoveR from
    // 71 to 72 and ends the shuffle. That tick records no move, hence 2 + 3 + 1 = 6 after the
    // player's last slide.
    model.MoveR = model.shuffleBudget() - 1;
    ASSERT_FALSE(model.shuffleTick(random));
    playerSlide();
    ASSERT_EQ(model.MoveCount().value(), 6);
    ASSERT_EQ(model.CompMoves().value(), 3);
    ASSERT_EQ(model.PlayerMoves().value(), 3);

    ASSERT_TRUE(model.startSolve());
    const struct {
        const char *moves, *computer, *player;
    } labels[] = {{"Total Moves: 5", "Computer: 3", "Player: 2"},
                  {"Total Moves: 4", "Computer: 2", "Player: 2"},
                  {"Total Moves: 3", "Computer: 1", "Player: 2"},
                  {"Total Moves: 2", "Computer: 0", "Player: 2"},
                  {"Total Moves: 1", "Computer: 0", "Player: 1"},
                  {"Total Moves: 0", "Computer: 0", "Player: 0"}};
    for (int tick = 0; tick < 6; ++tick) {
        SCOPED_TRACE(tick + 1);
        // Tick 0 takes back f, which is moved[5], from the player's count; ticks 1 to 3 take e, d
        // and c from the computer's; ticks 4 and 5 take b and a from the player's.
        const int tile = moved[5 - tick];
        const int codeBefore = model.TilePos(tile).value();
        EXPECT_EQ(model.replayTick(), tick == 5);
        EXPECT_NE(model.TilePos(tile).value(), codeBefore);  // slid back
        EXPECT_EQ(screen.moves, labels[tick].moves);
        EXPECT_EQ(screen.computer, labels[tick].computer);
        EXPECT_EQ(screen.player, labels[tick].player);
    }
    EXPECT_EQ(gapCode(), 3 * 5 + 3 - 5);  // back where the layout left it: (3, 2)
}

TEST_F(BoardSolve, SplitByCountsCanPassBelowZero) {
    layOut(5, 4);
    model.slide(18);
    model.slide(13 + 4);  // tile 17 into the gap left by 18
    model.startShuffle(random);
    int last = 17;
    for (int i = 0; i < 20; ++i) {
        // A slide straight back would shorten the history, so the tile just moved is handed to
        // movableTile; the count of 20 asserted below depends on it.
        random.tiles = {movableTile(last)};
        last = random.tiles.front();
        ASSERT_TRUE(model.shuffleTick(random));
    }
    model.MoveR = model.shuffleBudget() - 1;
    model.shuffleTick(random);
    ASSERT_EQ(model.CompMoves().value(), 20);
    // This removes the newest history entry instead of adding one, so 22 moves become 21. The
    // computer's count stays at 20 and the player's falls from 2 to 1.
    model.slide(last);  // the player takes back the last shuffle slide
    ASSERT_EQ(model.MoveCount().value(), 21);
    ASSERT_EQ(model.PlayerMoves().value(), 1);

    model.startSolve();
    // The history holds 19 shuffle slides above the player's first 2, so 19 ticks bring the
    // computer from 20 to 1. The last 2 ticks take the player from 1 to 0 to -1.
    for (int i = 0; i < 19; ++i) model.replayTick();
    EXPECT_EQ(model.CompMoves().value(), 1);
    model.replayTick();
    EXPECT_EQ(screen.player, "Player: 0");
    EXPECT_TRUE(model.replayTick());
    EXPECT_EQ(screen.computer, "Computer: 1");
    EXPECT_EQ(screen.player, "Player: -1");
}

TEST_F(BoardSolve, TickWithAnEmptyHistoryEndsTheReplay) {
    layOut(5, 4);
    model.slide(18);
    model.startSolve();
    layOut(5, 4);  // laid out afresh while the replay runs
    // Read after the layout, so that only a slide made by the tick itself could change it.
    const int steps = screen.steps;
    EXPECT_TRUE(model.replayTick());
    EXPECT_EQ(screen.steps, steps);
}
