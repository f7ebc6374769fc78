// SPDX-License-Identifier: GPL-2.0-or-later
// Play without a mouse: the arrow keys and the other keys, the tile views' press
// action for accessibility tools and what they tell, and the notice when the
// player makes whole a picture that a shuffle mixed.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <functional>
#include <vector>

#include "window_test_support.h"
#include "windows/about_window.h"
#include "windows/chooser_window.h"
#include "windows/main_window.h"
#include "windows/viewer_window.h"

using platform::Int16;

namespace {

// A shown program on a 400 x 300 picture, 5 by 4 tiles; the gap is at the
// bottom-right cell (5, 4) and tile 19 stands in the outside slot.
struct Play {
    Play() : picture(patternImage(400, 300)), program(&picture) { activate(main()); }
    QImage picture;
    TestProgram program;
    FrmMain& main() { return program.main(); }
    board::Board& model() { return main().board; }
    // A key as the keyboard gives it: to the focus widget, else to the window.
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : &main().window();
        QTest::keyClick(to, static_cast<Qt::Key>(k), modifiers);
    }
    std::string labels() {
        FrmView& view = program.view();
        return (view.lblmoves.Caption() + "|" + view.lblComputer.Caption() + "|" +
                view.lblplayer.Caption())
            .toStdString();
    }
    // Where every tile is and what the history holds.
    std::vector<int> state() {
        std::vector<int> all;
        for (int t = 0; t < 20; ++t) all.push_back(model().TilePos(t).value());
        for (int e = 0; e < model().MoveCount().value(); ++e)
            all.push_back(model().MoveStack(e).value());
        all.push_back(model().CompMoves().value());
        all.push_back(model().PlayerMoves().value());
        return all;
    }
    QAccessibleInterface* face(QWidget& widget) {
        return QAccessible::queryAccessibleInterface(&widget);
    }
    QString description(int tile) {
        return face(main().Picture1(tile).widget())->text(QAccessible::Description);
    }
    // The tile that has the keyboard focus; -1 for none.
    int focusedTile() {
        for (int t = 0; t < 20; ++t)
            if (main().Picture1(t).widget().hasFocus()) return t;
        return -1;
    }
    void shuffleOnce(int tile) {
        program.shuffleOnce(tile);
        ASSERT_FALSE(main().Timer2.Enabled());
    }
};

// Where a tile stands and whether it can move, worked out from the grid.
QString placeOf(board::Board& model, int tile) {
    const int stride = model.xx.value() + 2;
    const int code = model.TilePos(tile).value();
    QString place = code == model.outsideSlotCode().value()
                        ? QStringLiteral("Outside the board")
                        : QStringLiteral("Row %1, column %2 of the board")
                              .arg(code / stride)
                              .arg(code % stride);
    const int row = code / stride, column = code % stride;
    const struct {
        int column, row;
        const char* words;
    } sides[] = {{column + 1, row, "; can move right"},
                 {column - 1, row, "; can move left"},
                 {column, row + 1, "; can move down"},
                 {column, row - 1, "; can move up"}};
    for (const auto& side : sides) {
        if (side.column >= 0 && side.row >= 0 && model.Grid(side.column, side.row) != 0)
            place += QString::fromLatin1(side.words);
    }
    return place;
}

}  // namespace

TEST(Keyboard, ArrowsSlideTheTileOnTheGapsOppositeSideAsThePlayersMoves) {
    Play play;
    struct Step {
        int key;
        int tile;  // the tile that slides; -1: none
        const char* labels;
    };
    const Step steps[] = {
        {Qt::Key_Right, 18, "Total Moves: 1|Computer: 0|Player: 1"},  // gap to (4, 4)
        {Qt::Key_Down, 13, "Total Moves: 2|Computer: 0|Player: 2"},   // gap to (4, 3)
        {Qt::Key_Up, 13, "Total Moves: 1|Computer: 0|Player: 1"},     // taken back: gap (4, 4)
        {Qt::Key_Up, -1, "Total Moves: 1|Computer: 0|Player: 1"},     // nothing below
        {Qt::Key_Left, 18, "Total Moves: 2|Computer: 0|Player: 2"},   // gap (5, 4)
        {Qt::Key_Left, 19, "Total Moves: 3|Computer: 0|Player: 3"},   // the outside tile back
        {Qt::Key_Left, -1,
         "Total Moves: 3|Computer: 0|Player: 3"},  // gap outside: nothing right of it
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.key) + " moves " + std::to_string(step.tile));
        const auto before = play.state();
        const Int16 dir = play.model().SlideDir();
        const float left = step.tile >= 0 ? play.main().Picture1(step.tile).Left() : 0;
        const float upper = step.tile >= 0 ? play.main().Picture1(step.tile).Top() : 0;
        play.key(step.key);
        EXPECT_EQ(play.labels(), step.labels);
        if (step.tile < 0) {
            EXPECT_EQ(play.state(), before);
            EXPECT_EQ(play.model().SlideDir().value(), dir.value());
            continue;
        }
        const auto& view = play.main().Picture1(step.tile);
        const bool horizontal = step.key == Qt::Key_Left || step.key == Qt::Key_Right;
        const float pitch = horizontal ? 1215 : 1140;
        const float sign = step.key == Qt::Key_Left || step.key == Qt::Key_Up ? -1 : 1;
        EXPECT_EQ(view.Left(), left + (horizontal ? sign * pitch : 0));
        EXPECT_EQ(view.Top(), upper + (horizontal ? 0 : sign * pitch));
    }
}

TEST(Keyboard, KeysWithModifiersAndTheOpenMenuBarLeaveTheBoardAlone) {
    Play play;
    const auto start = play.state();
    play.key(Qt::Key_Left, Qt::ShiftModifier);
    play.key(Qt::Key_Left, Qt::ControlModifier);
    play.key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(play.state(), start);

    // Alt opens the menu bar to the keyboard, as before; its arrows are its own.
    QMenuBar* bar = play.main().window().menuBar();
    play.key(Qt::Key_Alt, Qt::AltModifier);
    ASSERT_EQ(bar->activeAction(), bar->actions().at(0));  // File, highlighted
    play.key(Qt::Key_Right);
    EXPECT_EQ(bar->activeAction(), bar->actions().at(1));  // Help
    EXPECT_EQ(play.state(), start);
    play.key(Qt::Key_Escape);
    waitFor([&] { return bar->activeAction() == nullptr; }, "the menu bar's closing by Escape");
    play.key(Qt::Key_Left);  // plays again
    EXPECT_EQ(play.labels(), "Total Moves: 1|Computer: 0|Player: 1");
}

// Whatever runs, the key does exactly what a click on the tile it names does.
TEST(Keyboard, AKeyDoesWhatAClickOnItsTileDoesWhileAShuffleOrAReplayRuns) {
    const struct {
        const char* situation;
        std::function<void(Play&)> prepare;
    } situations[] = {
        {"playing", [](Play&) {}},
        {"shuffling", [](Play& p) { p.main().mnuFileShuffle_Click(); }},
        {"replaying",
         [](Play& p) {
             p.main().Picture1_Click(18);
             p.main().Picture1_Click(13);
             p.main().mnuFileSolve_Click();
         }},
    };
    for (const auto& s : situations) {
        SCOPED_TRACE(s.situation);
        std::vector<int> byKey, byClick;
        std::string labelsByKey, labelsByClick;
        {
            Play play;
            s.prepare(play);
            play.key(Qt::Key_Right);
            byKey = play.state();
            labelsByKey = play.labels();
        }
        {
            Play play;
            s.prepare(play);
            play.main().Picture1_Click(play.model().tileToSlide(board::kRight));
            byClick = play.state();
            labelsByClick = play.labels();
        }
        EXPECT_EQ(byKey, byClick);
        EXPECT_EQ(labelsByKey, labelsByClick);
    }
}

TEST(Keyboard, BeforeAnyPictureKeysDoNothing) {
    TestProgram program(nullptr);
    activate(program.main());
    MessageBoxAnswerer boxes;
    for (int k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        pressKey(program.main().window(), k);
    }
    program.main().mnuFileView_Click();  // Quick Solve lays out tiles of no picture
    pressKey(program.main().window(), Qt::Key_Right);
    spin();
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(program.main().board.MoveCount().value(), 0);
    EXPECT_EQ(program.main().board.TilePos(19).value(),
              program.main().board.outsideSlotCode().value() - 1);
}

TEST(Keyboard, AKeyArrivingDuringASlideIsHandledAfterIt) {
    Play play;
    // Queued before the click's slide starts; the slide gives no other event a turn.
    QCoreApplication::postEvent(&play.main().window(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    play.main().Picture1_Click(18);  // gap to (4, 4)
    EXPECT_EQ(play.model().MoveCount().value(), 1);
    spin();
    // Down slid the tile above the gap's new place: 13, not 14.
    EXPECT_EQ(play.model().MoveCount().value(), 2);
    EXPECT_EQ(play.model().MoveStack(1).value(), 13);
}

TEST(Keyboard, KeysTable) {
    struct Key {
        const char* what;
        std::function<void(Play&)> prepare;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::function<void(Play&)> expect;
    };
    const Key keys[] = {
        {"F10 opens the File menu", [](Play&) {}, Qt::Key_F10, Qt::NoModifier,
         [](Play& p) {
             QMenuBar* bar = p.main().window().menuBar();
             ASSERT_EQ(bar->activeAction(), bar->actions().at(0));
             QMenu* file = bar->actions().at(0)->menu();
             EXPECT_TRUE(spinUntil([&] { return file->isVisible(); }));
             EXPECT_TRUE(spinUntil([&] { return file->activeAction() == p.main().mnuFileChoose; }));
             QTest::keyClick(file, Qt::Key_Escape);
             EXPECT_TRUE(spinUntil([&] { return !file->isVisible(); }));
         }},
        {"Ctrl+Z at the start brings the outside tile home, as a click on it", [](Play&) {},
         Qt::Key_Z, Qt::ControlModifier,
         [](Play& p) {
             EXPECT_EQ(p.model().TilePos(19).value(), 4 * 7 + 5);
             EXPECT_EQ(p.labels(), "Total Moves: 1|Computer: 0|Player: 1");
         }},
        {"Ctrl+Z after two moves takes the second back",
         [](Play& p) {
             p.key(Qt::Key_Right);
             p.key(Qt::Key_Down);
         },
         Qt::Key_Z, Qt::ControlModifier,
         [](Play& p) {
             EXPECT_EQ(p.model().TilePos(13).value(), 3 * 7 + 4);  // home again
             EXPECT_EQ(p.labels(), "Total Moves: 1|Computer: 0|Player: 1");
         }},
        {"Ctrl+Z after one move: fewer than two on the count, so it counts as a move",
         [](Play& p) { p.key(Qt::Key_Right); }, Qt::Key_Z, Qt::ControlModifier,
         [](Play& p) {
             EXPECT_EQ(p.model().TilePos(18).value(), 4 * 7 + 4);
             EXPECT_EQ(p.labels(), "Total Moves: 2|Computer: 0|Player: 2");
         }},
        {"Ctrl+Z after Ctrl+Z slides the same tile again",
         [](Play& p) {
             p.key(Qt::Key_Right);
             p.key(Qt::Key_Down);
             p.key(Qt::Key_Z, Qt::ControlModifier);
         },
         Qt::Key_Z, Qt::ControlModifier,
         [](Play& p) {
             EXPECT_EQ(p.model().TilePos(13).value(), 4 * 7 + 4);
             EXPECT_EQ(p.labels(), "Total Moves: 2|Computer: 0|Player: 2");
         }},
        {"Shift+Z, Alt+Z and Z do nothing",
         [](Play& p) {
             p.key(Qt::Key_Z, Qt::ShiftModifier);
             p.key(Qt::Key_Z, Qt::AltModifier);
         },
         Qt::Key_Z, Qt::NoModifier,
         [](Play& p) { EXPECT_EQ(p.labels(), "Total Moves: 0|Computer: 0|Player: 0"); }},
        {"Escape in the About box closes it as OK",
         [](Play& p) {
             whenModal(
                 [&p] { QTest::keyClick(&p.program.forms.frmAbout().window(), Qt::Key_Escape); });
             p.main().mnuHelpAbout_Click();
         },
         0, Qt::NoModifier,
         [](Play& p) {
             EXPECT_TRUE(p.program.forms.frmAbout.loaded());  // hidden, not closed
             EXPECT_FALSE(p.program.forms.frmAbout().Visible());
             EXPECT_FALSE(p.program.forms.frmAbout().isModalShowing());
         }},
        {"Escape in the viewer hides it as Hide",
         [](Play& p) {
             p.main().mnuFileViewPic_Click();
             QTest::keyClick(&p.program.view().window(), Qt::Key_Escape);
         },
         0, Qt::NoModifier,
         [](Play& p) {
             EXPECT_FALSE(p.program.view().Visible());
             EXPECT_EQ(p.program.view().chkThumb.Value().value(), 1);
         }},
        {"Escape in the chooser does nothing",
         [](Play& p) {
             whenModal([&p] {
                 QTest::keyClick(&p.program.chooser().window(), Qt::Key_Escape);
                 spin(20);  // a quiet spell: nothing may close it meanwhile
                 EXPECT_TRUE(p.program.chooser().Visible());
                 p.program.chooser().cmdCancel_Click();
             });
             p.main().mnuFileChoose_Click();
         },
         0, Qt::NoModifier, [](Play&) {}},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.what);
        Play play;
        k.prepare(play);
        if (k.key != 0) play.key(k.key, k.modifiers);
        k.expect(play);
    }
}

TEST(Keyboard, CtrlZBeforeAnyPictureDoesNothing) {
    TestProgram program(nullptr);
    activate(program.main());
    MessageBoxAnswerer boxes;
    QTest::keyClick(&program.main().window(), Qt::Key_Z, Qt::ControlModifier);
    spin();
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(program.main().board.MoveCount().value(), 0);
}

// After every slide by key, the tile that moved has the focus and tells what moved and
// where the gap is; every other tile says where it stands and whether it can move.
TEST(Speech, TheTileThatMovedHasTheFocusAndTellsTheSlide) {
    Play play;
    EXPECT_EQ(play.focusedTile(), 19);  // the tile that slid out at the layout
    EXPECT_EQ(play.description(19), "Outside the board; can move left");
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int tile;
        const char* told;
    } steps[] = {
        {Qt::Key_Right, Qt::NoModifier, 18, "Tile 19 moved right; gap at row 4, column 4"},
        {Qt::Key_Down, Qt::NoModifier, 13, "Tile 14 moved down; gap at row 3, column 4"},
        {Qt::Key_Up, Qt::NoModifier, 13, "Tile 14 moved up; gap at row 4, column 4"},
        {Qt::Key_Z, Qt::ControlModifier, 13, "Tile 14 moved down; gap at row 3, column 4"},
        {Qt::Key_Up, Qt::NoModifier, 13, "Tile 14 moved up; gap at row 4, column 4"},
        {Qt::Key_Left, Qt::NoModifier, 18, "Tile 19 moved left; gap at row 4, column 5"},
        {Qt::Key_Left, Qt::NoModifier, 19, "Tile 20 moved left; gap outside the board"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.told);
        play.key(step.key, step.modifiers);
        EXPECT_EQ(play.focusedTile(), step.tile);
        EXPECT_EQ(play.description(step.tile), step.told);
        for (int t = 0; t < 20; ++t) {
            if (t == step.tile) continue;
            EXPECT_EQ(play.description(t), placeOf(play.model(), t)) << t;
        }
    }
    // A key that moves nothing tells nothing new.
    play.key(Qt::Key_Left);
    EXPECT_EQ(play.description(19), "Tile 20 moved left; gap outside the board");

    // The shuffle's slides are not told: every description says where the tile stands.
    play.main().mnuFileShuffle_Click();
    play.main().Timer2.setEnabled(false);  // its ticks come from here only
    for (int i = 0; i < 30; ++i) play.main().Timer2.fire();
    for (int t = 0; t < 20; ++t) EXPECT_EQ(play.description(t), placeOf(play.model(), t)) << t;
    EXPECT_EQ(play.focusedTile(), 19);  // the focus stays where the player left it

    // Back from another window, the tile that moved last has the focus.
    activate(play.program.view());
    activate(play.main());
    EXPECT_EQ(play.focusedTile(), play.model().lastMoved().value());
}

TEST(TileAction, EveryTileViewSlidesByItsPressActionAndSaysWhereItStands) {
    Play play;
    for (int t = 0; t < 20; ++t) {
        QAccessibleInterface* face = play.face(play.main().Picture1(t).widget());
        ASSERT_TRUE(face->actionInterface()) << t;
        EXPECT_EQ(face->actionInterface()->actionNames(),
                  QStringList{QAccessibleActionInterface::pressAction()})
            << t;
        EXPECT_EQ(face->role(), QAccessible::Button) << t;
        EXPECT_TRUE(face->state().focusable) << t;
    }
    EXPECT_EQ(play.description(0), "Row 1, column 1 of the board");
    EXPECT_EQ(play.description(18), "Row 4, column 4 of the board; can move right");
    EXPECT_EQ(play.description(14), "Row 3, column 5 of the board; can move down");
    EXPECT_EQ(play.description(19), "Outside the board; can move left");

    QAccessibleInterface* tile19 = play.face(play.main().Picture1(19).widget());
    const QString name = tile19->text(QAccessible::Name);
    tile19->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(play.main().Picture1(19).Left(), 4860);  // home again, as a click would
    EXPECT_EQ(play.labels(), "Total Moves: 1|Computer: 0|Player: 1");
    EXPECT_EQ(tile19->text(QAccessible::Name), name);
    EXPECT_EQ(name, "Tile 20 of 20: row 4, column 5 of the picture");
    EXPECT_EQ(play.description(19), "Tile 20 moved left; gap outside the board");
    EXPECT_EQ(play.description(18), "Row 4, column 4 of the board");

    // A tile away from the gap: the action, like a click, changes nothing.
    const auto before = play.state();
    play.face(play.main().Picture1(0).widget())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(play.state(), before);
}

TEST(SolvedNotice, ComesOnlyAfterAShuffleAndCountsThePlayersSlidesSinceItEnded) {
    Play play;
    platform::forms::Notice& notice = play.main().lblSolved;
    // No shuffle since the layout: the outside tile brought home raises nothing.
    play.key(Qt::Key_Left);
    ASSERT_TRUE(play.model().solved());
    EXPECT_FALSE(notice.Visible());
    play.key(Qt::Key_Right);  // out again, and two moves before the shuffle
    play.key(Qt::Key_Right);
    play.key(Qt::Key_Left);

    play.shuffleOnce(18);    // 18 slides right: the gap at (4, 4)
    play.key(Qt::Key_Left);  // 18 home: the gap at (5, 4)
    EXPECT_FALSE(notice.Visible());
    play.key(Qt::Key_Down);  // 14 down, and straight back: a take-back on the count
    play.key(Qt::Key_Up);
    play.key(Qt::Key_Left);  // 19 home: the picture is whole
    ASSERT_TRUE(notice.Visible());
    EXPECT_EQ(notice.text(), "Solved in 4 moves");
    // The counters go by the history's rule, which nets out take-backs: not the notice's count.
    EXPECT_EQ(play.labels(), "Total Moves: 3|Computer: 1|Player: 2");
    EXPECT_EQ(play.main().Caption(), "Parquo");
    QAccessibleInterface* face = play.face(notice.widget());
    EXPECT_EQ(face->text(QAccessible::Name), "Solved in 4 moves");
    EXPECT_EQ(face->role(), QAccessible::Notification);
    // Over the picture, inside the window, above the tiles, not in the way of clicks.
    const QRect board(0, 0, 5 * 81, 4 * 76);
    EXPECT_TRUE(board.contains(notice.widget().geometry().center()));
    EXPECT_TRUE(play.main().client().rect().contains(notice.widget().geometry()));
    EXPECT_EQ(play.main().client().children().last(), &notice.widget());
    EXPECT_TRUE(notice.widget().testAttribute(Qt::WA_TransparentForMouseEvents));

    // The next slide takes it away; that board has been made whole once: no notice again.
    play.key(Qt::Key_Right);
    EXPECT_FALSE(notice.Visible());
    play.main().Picture1_Click(19);
    EXPECT_FALSE(notice.Visible());

    // The next shuffle takes the outside tile out; one slide brings it home.
    play.shuffleOnce(19);
    play.key(Qt::Key_Left);
    ASSERT_TRUE(notice.Visible());
    EXPECT_EQ(notice.text(), "Solved in 1 move");
}

TEST(SolvedNotice, GoesWithALayoutOrAnyCommand) {
    Play play;
    MessageBoxAnswerer boxes(QMessageBox::No);
    FrmMain& main = play.main();
    const struct {
        const char* what;
        std::function<void()> act;
    } ways[] = {
        {"layout", [&] { main.Form_Load(); }},
        {"View Picture", [&] { main.mnuFileViewPic->trigger(); }},
        {"Solve", [&] { main.mnuFileSolve->trigger(); }},
        {"Quick Solve", [&] { main.mnuFileView->trigger(); }},
        {"Help", [&] { main.mnuhelpHelp->trigger(); }},
        {"Exit answered No", [&] { main.mnuFileExit->trigger(); }},
        {"Shuffle", [&] { main.mnuFileShuffle->trigger(); }},  // last: it runs on
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        main.Timer1.setEnabled(false);
        main.Timer2.setEnabled(false);
        main.board.SolveMode = platform::kFalse;
        main.Form_Load();
        play.shuffleOnce(18);
        play.key(Qt::Key_Left);
        play.key(Qt::Key_Left);
        ASSERT_TRUE(main.lblSolved.Visible());
        way.act();
        EXPECT_FALSE(main.lblSolved.Visible());
    }
}

TEST(SolvedNotice, SlidesThatAreNotThePlayersOrComeBeforeTheShuffleEndsNeverRaiseIt) {
    {
        // The shuffle's first slide brings the outside tile home.
        Play play;
        play.main().mnuFileShuffle_Click();
        play.program.random.tiles = {19};
        play.main().Timer2.fire();
        ASSERT_TRUE(play.model().solved());
        EXPECT_FALSE(play.main().lblSolved.Visible());
        // A click while the shuffle runs counts to the computer: no notice either.
        play.main().Picture1_Click(19);
        play.main().Picture1_Click(19);
        ASSERT_TRUE(play.model().solved());
        EXPECT_FALSE(play.main().lblSolved.Visible());
    }
    {
        // The replay ends on a whole picture; so does Quick Solve. Neither is a shuffle:
        // the player's slides after them raise nothing.
        Play play;
        play.shuffleOnce(18);
        play.main().mnuFileSolve_Click();
        for (int i = 0; i < 3 && play.main().Timer1.Enabled(); ++i) play.main().Timer1.fire();
        ASSERT_FALSE(play.main().Timer1.Enabled());
        ASSERT_TRUE(play.model().solved());
        EXPECT_FALSE(play.main().lblSolved.Visible());
        play.key(Qt::Key_Right);
        play.key(Qt::Key_Left);
        EXPECT_FALSE(play.main().lblSolved.Visible());
        play.shuffleOnce(19);
        play.main().mnuFileView_Click();
        ASSERT_TRUE(play.model().solved());
        play.key(Qt::Key_Right);
        play.key(Qt::Key_Left);
        EXPECT_FALSE(play.main().lblSolved.Visible());
    }
}
