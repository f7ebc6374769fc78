// SPDX-License-Identifier: GPL-2.0-or-later
// Play without a mouse: the arrow keys, the tile views' press action for
// accessibility tools, and the notice when the player makes the picture whole.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTest>
#include <functional>
#include <vector>

#include "window_test_support.h"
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
};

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
    spin(10);
    EXPECT_EQ(bar->activeAction(), nullptr);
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

TEST(TileAction, EveryTileViewSlidesByItsPressActionAndSaysWhereItStands) {
    Play play;
    for (int t = 0; t < 20; ++t) {
        QAccessibleInterface* face = play.face(play.main().Picture1(t).widget());
        ASSERT_TRUE(face->actionInterface()) << t;
        EXPECT_EQ(face->actionInterface()->actionNames(),
                  QStringList{QAccessibleActionInterface::pressAction()})
            << t;
        EXPECT_EQ(face->role(), QAccessible::Button) << t;
    }
    EXPECT_EQ(play.description(0), "Row 1, column 1 of the board");
    EXPECT_EQ(play.description(18), "Row 4, column 4 of the board");
    EXPECT_EQ(play.description(19), "Outside the board");

    QAccessibleInterface* tile19 = play.face(play.main().Picture1(19).widget());
    const QString name = tile19->text(QAccessible::Name);
    tile19->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(play.main().Picture1(19).Left(), 4860);  // home again, as a click would
    EXPECT_EQ(play.labels(), "Total Moves: 1|Computer: 0|Player: 1");
    EXPECT_EQ(tile19->text(QAccessible::Name), name);
    EXPECT_EQ(name, "Tile 20 of 20: row 4, column 5 of the picture");
    EXPECT_EQ(play.description(19), "Row 4, column 5 of the board");

    // A tile away from the gap: the action, like a click, changes nothing.
    const auto before = play.state();
    play.face(play.main().Picture1(0).widget())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(play.state(), before);

    // Slides that are not the player's keep the descriptions right too.
    play.main().mnuFileShuffle_Click();
    for (int i = 0; i < 30; ++i) play.main().Timer2.fire();
    for (int t = 0; t < 20; ++t) {
        const int code = play.model().TilePos(t).value();
        const QString place =
            code == play.model().outsideSlotCode().value()
                ? QStringLiteral("Outside the board")
                : QStringLiteral("Row %1, column %2 of the board").arg(code / 7).arg(code % 7);
        EXPECT_EQ(play.description(t), place) << t;
    }
}

TEST(SolvedNotice, ComesWhenThePlayerMakesThePictureWholeAndGoesWithTheNextSlide) {
    Play play;
    platform::forms::Notice& notice = play.main().lblSolved;
    EXPECT_FALSE(notice.Visible());
    play.key(Qt::Key_Right);  // 18 out of its home
    play.key(Qt::Key_Left);   // 18 home; 19 still outside
    EXPECT_FALSE(notice.Visible());

    play.key(Qt::Key_Left);  // 19 home: the picture is whole
    ASSERT_TRUE(notice.Visible());
    EXPECT_EQ(notice.text(), "Solved in 3 moves");
    EXPECT_EQ(play.labels(), "Total Moves: 3|Computer: 0|Player: 3");  // no count of its own
    EXPECT_EQ(play.main().Caption(), "Parquo");
    QAccessibleInterface* face = play.face(notice.widget());
    EXPECT_EQ(face->text(QAccessible::Name), "Solved in 3 moves");
    EXPECT_EQ(face->role(), QAccessible::Notification);
    // Over the picture, inside the window, above the tiles, not in the way of clicks.
    const QRect board(0, 0, 5 * 81, 4 * 76);
    EXPECT_TRUE(board.contains(notice.widget().geometry().center()));
    EXPECT_TRUE(play.main().client().rect().contains(notice.widget().geometry()));
    EXPECT_EQ(play.main().client().children().last(), &notice.widget());
    EXPECT_TRUE(notice.widget().testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(play.program.forms.frmView.loaded() ? 1 : 0, 1);

    play.key(Qt::Key_Right);  // 19 out again
    EXPECT_FALSE(notice.Visible());
    play.main().Picture1_Click(19);  // a click makes it whole: the notice again
    EXPECT_TRUE(notice.Visible());
    EXPECT_EQ(notice.text(), "Solved in 3 moves");  // out and back: a take-back and a move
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
        play.key(Qt::Key_Left);
        ASSERT_TRUE(main.lblSolved.Visible());
        way.act();
        EXPECT_FALSE(main.lblSolved.Visible());
    }
}

TEST(SolvedNotice, SlidesThatAreNotThePlayersNeverRaiseIt) {
    {
        // The shuffle's first slide brings the outside tile home.
        Play play;
        play.main().mnuFileShuffle_Click();
        play.program.random.tiles = {19};
        play.main().Timer2.fire();
        ASSERT_TRUE(play.model().solved());
        EXPECT_FALSE(play.main().lblSolved.Visible());
        // A click while the shuffle runs counts to the computer: no notice either.
        play.main().Timer2.setEnabled(false);
        play.main().Picture1_Click(19);
        play.main().mnuFileShuffle_Click();
        play.main().Picture1_Click(19);
        ASSERT_TRUE(play.model().solved());
        EXPECT_FALSE(play.main().lblSolved.Visible());
    }
    {
        // The replay ends on a whole picture; so does Quick Solve.
        Play play;
        play.main().Picture1_Click(18);
        play.main().mnuFileSolve_Click();
        for (int i = 0; i < 3 && play.main().Timer1.Enabled(); ++i) play.main().Timer1.fire();
        ASSERT_FALSE(play.main().Timer1.Enabled());
        ASSERT_TRUE(play.model().solved());
        EXPECT_FALSE(play.main().lblSolved.Visible());
        play.main().Picture1_Click(18);
        play.main().mnuFileView_Click();
        ASSERT_TRUE(play.model().solved());
        EXPECT_FALSE(play.main().lblSolved.Visible());
        // From the whole picture the player moves the last tile out and back.
        play.key(Qt::Key_Right);
        play.key(Qt::Key_Left);
        EXPECT_TRUE(play.main().lblSolved.Visible());
        EXPECT_EQ(play.main().lblSolved.text(), "Solved in 2 moves");
    }
}
