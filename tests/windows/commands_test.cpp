// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <map>

#include "window_test_support.h"
#include "windows/about_window.h"
#include "windows/chooser_window.h"
#include "windows/main_window.h"
#include "windows/viewer_window.h"

using platform::Int16;

namespace {

// More ticks than any shuffle takes: a timer still running after them never stops.
constexpr int kManyTicks = 100000;

// A program on a 400 x 300 picture, the board size set through the chooser.
struct Game {
    explicit Game(int columns = 5, int rows = 4) : picture(patternImage(400, 300)) {
        program = std::make_unique<TestProgram>(&picture);
        resize(columns, rows);
    }
    QImage picture;
    std::unique_ptr<TestProgram> program;
    FrmMain& main() { return program->main(); }
    board::Board& board() { return main().board; }
    TestRandom& random() { return program->random; }

    void resize(int columns, int rows) { program->resize(columns, rows); }
    void click(std::initializer_list<int> tiles) {
        for (int tile : tiles) main().Picture1_Click(tile);
    }
    std::string labels() {
        FrmView& view = program->view();
        return (view.lblmoves.Caption() + "|" + view.lblComputer.Caption() + "|" +
                view.lblplayer.Caption())
            .toStdString();
    }
    // The tile views that stand somewhere else than before.
    std::map<int, std::pair<float, float>> places() {
        std::map<int, std::pair<float, float>> where;
        for (int t = 0; t < board().xx.value() * board().yy.value(); ++t) {
            where[t] = {main().Picture1(t).Left(), main().Picture1(t).Top()};
        }
        return where;
    }
    std::vector<int> movedSince(const std::map<int, std::pair<float, float>>& before) {
        std::vector<int> moved;
        for (const auto& [tile, place] : places()) {
            if (before.at(tile) != place) moved.push_back(tile);
        }
        return moved;
    }
    bool wholeWithGapOutside() {
        for (int t = 0; t < board().xx.value() * board().yy.value(); ++t) {
            const int row = t / board().xx.value(), column = t % board().xx.value();
            if (board().TilePos(t).value() != (row + 1) * (board().xx.value() + 2) + column + 1) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace

// The board owns the shuffle's rules (tests/unit); here, that the menu entry and the timer
// drive them and the labels show them.
TEST(ShuffleCommand, MenuEntryRunsTheShuffleOnItsTimerUntilTheBoardEndsIt) {
    Game game;
    FrmMain& main = game.main();
    EXPECT_FALSE(main.Timer2.Enabled());
    main.mnuFileShuffle->trigger();
    EXPECT_EQ(game.random().seeds, 1);
    EXPECT_TRUE(main.Timer2.Enabled());
    EXPECT_EQ(main.Timer2.Interval(), 50);
    EXPECT_TRUE(game.board().Shuffling());
    EXPECT_EQ(game.labels(), "Total Moves: 0|Computer: 0|Player: 0");  // arming writes nothing
    std::string before;
    int ticks = 0;
    while (main.Timer2.Enabled() && ticks++ < kManyTicks) {
        before = game.labels();
        main.Timer2.fire();
    }
    EXPECT_NE(before, "Total Moves: 0|Computer: 0|Player: 0");  // the ticks slid tiles
    EXPECT_EQ(game.labels(), before);  // the ending attempt writes no label
    EXPECT_FALSE(main.Timer2.Enabled());
    EXPECT_FALSE(game.board().Shuffling());
    EXPECT_EQ(game.board().MoveR.value(), game.board().shuffleBudget().value());
}

// Quick Solve leaves the board whole with the gap outside, and a shuffle running on: its
// next slide takes the bottom-right tile's view out, as the computer's move.
TEST(ShuffleCommand, AfterQuickSolveTheNextSlideTakesTheBottomRightTileOut) {
    for (bool alreadyRunning : {false, true}) {
        SCOPED_TRACE(alreadyRunning ? "shuffle already running" : "shuffle chosen after");
        Game game;
        FrmMain& main = game.main();
        if (alreadyRunning) {
            main.mnuFileShuffle->trigger();
            for (int i = 0; i < 5; ++i) main.Timer2.fire();
        }
        main.mnuFileView->trigger();
        EXPECT_EQ(game.labels(), "Total Moves: 0|Computer: 0|Player: 0");
        const float homeLeft = main.Picture1(19).Left();
        if (!alreadyRunning) main.mnuFileShuffle->trigger();
        EXPECT_TRUE(main.Timer2.Enabled());
        game.random().tiles = {19};
        main.Timer2.fire();
        EXPECT_EQ(main.Picture1(19).Left(), homeLeft + 81 * 15);
        EXPECT_EQ(game.labels(), "Total Moves: 1|Computer: 1|Player: 0");
    }
}

TEST(ShuffleCommand, ChosenAgainReseedsAndRestartsTheShuffleOnItsTimer) {
    Game game;
    FrmMain& main = game.main();
    game.click({18, 17, 12});
    main.mnuFileShuffle->trigger();
    for (int i = 0; i < 10; ++i) main.Timer2.fire();
    main.mnuFileShuffle->trigger();
    EXPECT_EQ(game.random().seeds, 2);
    EXPECT_EQ(game.board().MoveR.value(), 0);
    EXPECT_TRUE(main.Timer2.Enabled());
    EXPECT_TRUE(game.board().Shuffling());
}

// A smaller board can leave the count above its budget: the next tick stops the timer.
TEST(ShuffleCommand, TimerStopsWhenASmallerBoardShrinksTheBudgetBelowTheCount) {
    Game game;
    FrmMain& main = game.main();
    main.mnuFileShuffle->trigger();
    game.board().MoveR = 500;
    game.resize(2, 2);  // budget 32
    main.Timer2.fire();
    EXPECT_FALSE(main.Timer2.Enabled());
    EXPECT_FALSE(game.board().Shuffling());
}

// Before any picture there are no tile views to move: the shuffle runs out quietly.
TEST(ShuffleCommand, BeforeAnyPictureRunsToItsEndWithoutAnErrorBox) {
    TestProgram program(nullptr);
    FrmMain& main = program.main();
    MessageBoxAnswerer boxes;
    main.mnuFileShuffle->trigger();
    int ticks = 0;
    while (main.Timer2.Enabled() && ticks++ < kManyTicks) main.Timer2.fire();
    spin();
    EXPECT_FALSE(main.Timer2.Enabled());
    EXPECT_TRUE(boxes.seen.empty());
}

// The board owns the replay's rules (tests/unit); here, that the menu entry sets the
// timer's pace from the board and starts it, that each tick takes a move back on the
// tile views and in the labels, and that the last one lays the board out whole.
TEST(SolveCommand, TimerTakesAMoveBackEachTickThenLaysTheBoardOutWhole) {
    Game game;
    FrmMain& main = game.main();
    game.click({18, 13});
    main.mnuFileSolve->trigger();
    EXPECT_EQ(main.Timer1.Interval(), game.board().solveInterval());
    EXPECT_TRUE(main.Timer1.Enabled());
    EXPECT_TRUE(game.board().SolveMode);
    const auto before = game.places();
    main.Timer1.fire();
    EXPECT_EQ(game.movedSince(before), std::vector<int>{13});
    EXPECT_EQ(game.labels(), "Total Moves: 1|Computer: 0|Player: 1");
    EXPECT_TRUE(main.Timer1.Enabled());
    main.Timer1.fire();  // takes 18 back, then lays the board out whole
    EXPECT_EQ(game.labels(), "Total Moves: 0|Computer: 0|Player: 0");
    EXPECT_FALSE(main.Timer1.Enabled());
    EXPECT_FALSE(game.board().SolveMode);
    EXPECT_TRUE(game.wholeWithGapOutside());
    main.Picture1_Click(19);  // the bottom-right tile slides out as the player's move
    EXPECT_EQ(game.labels(), "Total Moves: 1|Computer: 0|Player: 1");
}

TEST(SolveCommand, ReplayTimerTakesItsPaceFromTheBoardChosen) {
    Game game;
    std::vector<int> paces;
    for (const auto& [columns, rows] : {std::pair{2, 2}, std::pair{12, 10}}) {
        SCOPED_TRACE(testing::Message() << columns << " x " << rows);
        game.resize(columns, rows);
        game.main().mnuFileSolve->trigger();
        EXPECT_EQ(game.main().Timer1.Interval(), game.board().solveInterval());
        paces.push_back(game.main().Timer1.Interval());
    }
    EXPECT_NE(paces[0], paces[1]);
}

TEST(SolveCommand, WithAnEmptyHistoryOnlySetsTheInterval) {
    Game game(10, 10);
    FrmMain& main = game.main();
    main.mnuFileView->trigger();  // whole, with the gap outside
    const auto before = game.places();
    main.mnuFileSolve->trigger();
    EXPECT_EQ(main.Timer1.Interval(), game.board().solveInterval());  // not the design's 200
    EXPECT_FALSE(main.Timer1.Enabled());
    EXPECT_TRUE(game.movedSince(before).empty());  // not laid out afresh
}

TEST(SolveCommand, ChosenAgainDuringAReplaySetsThePaceAndGoesOn) {
    Game game;
    FrmMain& main = game.main();
    game.click({18, 17, 12});
    main.mnuFileSolve_Click();
    main.Timer1.fire();
    main.Timer1.setInterval(999);
    main.mnuFileSolve_Click();
    EXPECT_EQ(main.Timer1.Interval(), 200);
    EXPECT_TRUE(main.Timer1.Enabled());
    main.Timer1.fire();
    EXPECT_EQ(game.labels(), "Total Moves: 1|Computer: 0|Player: 1");
}

TEST(QuickSolveCommand, StopsAReplayAtOnceAndLeavesTheBoardWhole) {
    Game game;
    FrmMain& main = game.main();
    game.click({18, 17, 12});
    main.mnuFileSolve_Click();
    main.Timer1.fire();
    main.mnuFileView_Click();
    EXPECT_FALSE(main.Timer1.Enabled());
    EXPECT_FALSE(game.board().SolveMode);
    EXPECT_TRUE(game.wholeWithGapOutside());
    EXPECT_EQ(game.labels(), "Total Moves: 0|Computer: 0|Player: 0");
    main.Picture1_Click(19);
    EXPECT_EQ(game.labels(), "Total Moves: 1|Computer: 0|Player: 1");
}

TEST(SolveCommand, ReplayTickAfterAFreshLayoutEndsTheReplay) {
    Game game;
    FrmMain& main = game.main();
    game.click({18, 17});
    main.mnuFileSolve_Click();
    main.Form_Load();  // a picture chosen meanwhile lays the board out afresh
    ASSERT_EQ(game.board().MoveCount().value(), 0);
    ASSERT_TRUE(main.Timer1.Enabled());
    MessageBoxAnswerer boxes;
    main.Timer1.fire();
    spin();
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_FALSE(main.Timer1.Enabled());
    EXPECT_FALSE(game.board().SolveMode);
    EXPECT_TRUE(game.wholeWithGapOutside());
}

TEST(Commands, ShuffleAndReplayRunTogetherAndStopOnlyThemselves) {
    Game game;
    FrmMain& main = game.main();
    main.mnuFileShuffle_Click();
    for (int i = 0; i < 5; ++i) main.Timer2.fire();
    main.mnuFileSolve_Click();
    EXPECT_TRUE(main.Timer1.Enabled());
    EXPECT_TRUE(main.Timer2.Enabled());
    // While the replay runs, shuffle slides move tiles but are not recorded.
    const int recorded = game.board().MoveCount().value();
    const auto before = game.places();
    main.Timer2.fire();
    EXPECT_FALSE(game.movedSince(before).empty());
    EXPECT_EQ(game.board().MoveCount().value(), recorded);
    main.mnuFileView_Click();  // Quick Solve stops the replay only
    EXPECT_FALSE(main.Timer1.Enabled());
    EXPECT_TRUE(main.Timer2.Enabled());
    EXPECT_TRUE(game.board().Shuffling());
    const int attempts = game.board().MoveR.value();
    whenModal([&] { game.program->chooser().cmdCancel_Click(); });
    main.mnuFileChoose_Click();  // nor does choosing a picture stop the shuffle
    EXPECT_TRUE(main.Timer2.Enabled());
    EXPECT_GE(game.board().MoveR.value(), attempts);
    main.Timer2.fire();  // and it records again on the fresh board
    EXPECT_EQ(game.board().MoveCount().value(), 1);
}

TEST(Commands, TimersTickAndCommandsWorkWhileAModalWindowIsOpen) {
    Game game;
    FrmMain& main = game.main();
    game.click({18, 17});
    main.mnuFileShuffle_Click();
    whenModal([&] {
        // Shuffle ticks run behind the About box, and record their slides.
        EXPECT_TRUE(spinUntil([&] {
            return game.board().MoveR.value() > 1 && game.board().MoveCount().value() >= 3;
        }));
        main.mnuFileSolve->trigger();
        EXPECT_TRUE(main.Timer1.Enabled());
        // And two replay ticks, each taking a move back (the shuffle's slides, made
        // while the replay runs, are not recorded).
        const int recorded = game.board().MoveCount().value();
        EXPECT_TRUE(spinUntil([&] { return game.board().MoveCount().value() <= recorded - 2; }))
            << game.board().MoveCount().value() << " moves left of " << recorded;
        main.mnuFileView->trigger();
        EXPECT_FALSE(main.Timer1.Enabled());
        EXPECT_TRUE(game.wholeWithGapOutside());
        game.program->forms.frmAbout().cmdOK_Click();
    });
    main.mnuHelpAbout_Click();
    EXPECT_TRUE(main.Timer2.Enabled());
}

TEST(Commands, ExitAnsweredNoWhileAShuffleRunsKeepsItRunning) {
    Game game;
    FrmMain& main = game.main();
    main.mnuFileShuffle_Click();
    int attemptsDuringTheQuestion = 0;
    whenModal([&] {
        const int before = game.board().MoveR.value();
        waitFor([&] { return game.board().MoveR.value() > before; },
                "a shuffle tick during the question");
        attemptsDuringTheQuestion = game.board().MoveR.value() - before;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                box->button(QMessageBox::No)->click();
            }
        }
    });
    main.mnuFileExit_Click();
    EXPECT_GT(attemptsDuringTheQuestion, 0);
    EXPECT_TRUE(main.Timer2.Enabled());
    EXPECT_TRUE(game.board().Shuffling());
    const int attempts = game.board().MoveR.value();
    main.Timer2.fire();
    EXPECT_GT(game.board().MoveR.value(), attempts);
}
