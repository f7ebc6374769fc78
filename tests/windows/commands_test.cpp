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
    // Ticks the shuffle until it ends; returns how many ticks that took.
    int shuffleToEnd() {
        int ticks = 0;
        while (main().Timer2.Enabled() && ticks < 100000) {
            main().Timer2.fire();
            ++ticks;
        }
        return ticks;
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

TEST(ShuffleCommand, RunsOnItsTimerAndEndsAtTheBudget) {
    Game game;
    FrmMain& main = game.main();
    EXPECT_FALSE(main.Timer2.Enabled());
    main.mnuFileShuffle_Click();
    EXPECT_EQ(game.random().seeds, 1);
    EXPECT_TRUE(main.Timer2.Enabled());
    EXPECT_EQ(main.Timer2.Interval(), 50);
    EXPECT_TRUE(game.board().Shuffling());
    EXPECT_EQ(game.labels(), "Total Moves: 0|Computer: 0|Player: 0");  // arming writes nothing
    std::string before;
    while (main.Timer2.Enabled()) {
        before = game.labels();
        main.Timer2.fire();
    }
    EXPECT_EQ(game.labels(), before);  // the ending attempt writes no label
    EXPECT_EQ(game.board().MoveR.value(), 800);
    EXPECT_FALSE(game.board().Shuffling());
    EXPECT_EQ(game.board().CompMoves().value(),
              game.board().MoveCount().value() - game.board().PlayerMoves().value());
}

TEST(ShuffleCommand, AfterQuickSolveTheFirstSlideTakesTheBottomRightTileOut) {
    for (bool alreadyRunning : {false, true}) {
        SCOPED_TRACE(alreadyRunning ? "shuffle already running" : "shuffle chosen after");
        Game game;
        FrmMain& main = game.main();
        if (alreadyRunning) {
            main.mnuFileShuffle_Click();
            for (int i = 0; i < 5; ++i) main.Timer2.fire();
        }
        main.mnuFileView_Click();
        EXPECT_EQ(game.labels(), "Total Moves: 0|Computer: 0|Player: 0");
        const float homeLeft = main.Picture1(19).Left();
        if (!alreadyRunning) main.mnuFileShuffle_Click();
        EXPECT_TRUE(main.Timer2.Enabled());
        game.random().tiles = {0, 7, 3, 19};  // only tile 19 borders the gap
        const int attemptsBefore = game.board().MoveR.value();
        main.Timer2.fire();
        EXPECT_EQ(game.board().MoveR.value() - attemptsBefore, 4);
        EXPECT_EQ(main.Picture1(19).Left(), homeLeft + 81 * 15);
        EXPECT_EQ(game.labels(), "Total Moves: 1|Computer: 1|Player: 0");
    }
}

TEST(ShuffleCommand, ChosenAgainRestartsTheCountFromThePlayersMoves) {
    Game game;
    FrmMain& main = game.main();
    game.click({18, 17, 12});
    main.mnuFileShuffle_Click();
    for (int i = 0; i < 10; ++i) main.Timer2.fire();
    const int recorded = game.board().MoveCount().value();
    main.mnuFileShuffle_Click();
    EXPECT_EQ(game.random().seeds, 2);
    EXPECT_EQ(game.board().MoveR.value(), 0);
    EXPECT_EQ(game.board().ShuffleBase().value(), 3);
    EXPECT_EQ(game.board().MoveCount().value(), recorded);  // the history is kept
    game.shuffleToEnd();
    EXPECT_EQ(game.board().MoveR.value(), 800);
}

TEST(ShuffleCommand, TimerStopsWhenASmallerBoardShrinksTheBudgetBelowTheCount) {
    Game game;
    FrmMain& main = game.main();
    main.mnuFileShuffle_Click();
    game.board().MoveR = 500;
    game.resize(2, 2);  // budget 32
    main.Timer2.fire();
    EXPECT_FALSE(main.Timer2.Enabled());
    EXPECT_FALSE(game.board().Shuffling());
    EXPECT_EQ(game.board().MoveR.value(), 501);
}

TEST(ShuffleCommand, BeforeAnyPictureSpendsTheBudgetWithoutSliding) {
    TestProgram program(nullptr);
    FrmMain& main = program.main();
    MessageBoxAnswerer boxes;
    main.mnuFileShuffle_Click();
    while (main.Timer2.Enabled()) main.Timer2.fire();
    spin();
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(main.board.MoveR.value(), 800);
    EXPECT_EQ(main.board.MoveCount().value(), 0);
}

// Two player moves, a shuffle leaving three entries, one more player move;
// then the replay takes them back one tick at a time.
TEST(SolveCommand, ReplaysThe3By2HistoryTickByTick) {
    Game game(3, 2);
    FrmMain& main = game.main();
    main.Picture1_Click(4);  // a
    main.Picture1_Click(1);  // b
    main.mnuFileShuffle_Click();
    game.random().tiles = {0, 3, 1};  // c, d, e
    for (int i = 0; i < 3; ++i) main.Timer2.fire();
    game.board().MoveR = 71;  // the next attempt is the 72nd, the last
    main.Timer2.fire();
    ASSERT_FALSE(main.Timer2.Enabled());
    main.Picture1_Click(4);  // f
    ASSERT_EQ(game.board().MoveCount().value(), 6);
    ASSERT_EQ(game.board().CompMoves().value(), 3);
    ASSERT_EQ(game.board().PlayerMoves().value(), 3);

    main.mnuFileSolve_Click();
    EXPECT_EQ(main.Timer1.Interval(), 200);
    EXPECT_TRUE(main.Timer1.Enabled());
    EXPECT_TRUE(game.board().SolveMode);
    const struct {
        const char* labels;
        int tile;
    } ticks[] = {
        {"Total Moves: 5|Computer: 3|Player: 2", 4}, {"Total Moves: 4|Computer: 2|Player: 2", 1},
        {"Total Moves: 3|Computer: 1|Player: 2", 3}, {"Total Moves: 2|Computer: 0|Player: 2", 0},
        {"Total Moves: 1|Computer: 0|Player: 1", 1},
    };
    for (const auto& tick : ticks) {
        SCOPED_TRACE(tick.labels);
        const auto before = game.places();
        main.Timer1.fire();
        EXPECT_EQ(game.labels(), tick.labels);
        EXPECT_EQ(game.movedSince(before), std::vector<int>{tick.tile});
        EXPECT_TRUE(main.Timer1.Enabled());
    }
    main.Timer1.fire();  // takes back a, then lays the board out whole
    EXPECT_EQ(game.labels(), "Total Moves: 0|Computer: 0|Player: 0");
    EXPECT_FALSE(main.Timer1.Enabled());
    EXPECT_FALSE(game.board().SolveMode);
    EXPECT_TRUE(game.wholeWithGapOutside());
    main.Picture1_Click(5);  // the bottom-right tile slides out as the player's move
    EXPECT_EQ(game.labels(), "Total Moves: 1|Computer: 0|Player: 1");
}

TEST(SolveCommand, ReplayTimerPaceFollowsTheNumberOfTiles) {
    const struct {
        int columns, rows, interval;
    } cases[] = {{2, 2, 200}, {7, 7, 200}, {10, 5, 120}, {11, 7, 120},
                 {10, 8, 80}, {11, 9, 80}, {10, 10, 50}, {12, 10, 50}};
    Game game;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
        game.resize(c.columns, c.rows);
        game.main().mnuFileSolve_Click();
        EXPECT_EQ(game.main().Timer1.Interval(), c.interval);
    }
}

TEST(SolveCommand, WithAnEmptyHistoryOnlySetsTheInterval) {
    Game game(10, 10);
    FrmMain& main = game.main();
    main.mnuFileView_Click();  // whole, with the gap outside
    const auto before = game.places();
    main.mnuFileSolve_Click();
    EXPECT_EQ(main.Timer1.Interval(), 50);
    EXPECT_FALSE(main.Timer1.Enabled());
    EXPECT_FALSE(game.board().SolveMode);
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
        spin(200);
        spinUntil([&] { return game.board().MoveR.value() > before; });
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
