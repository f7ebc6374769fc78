// SPDX-License-Identifier: GPL-2.0-or-later
#include "windows/main_window.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>

#include "window_test_support.h"
#include "windows/chooser_window.h"
#include "windows/viewer_window.h"

using platform::Int16;

// Drives the main window through its event handlers, called directly instead of by mouse, and
// checks layout, move counts, menus and message boxes. Each test builds its own TestProgram around
// a generated picture, or nullptr for none, so no board state passes between tests. Positions are
// in twips, 15 to the pixel, while cell sizes are in pixels. Neighbouring tiles stand one pixel
// apart: with cells of 80 x 75, column 1 starts at 81 * 15 = 1215 and row 1 at 76 * 15 = 1140. A
// MessageBoxAnswerer has to exist before the action whose boxes it is to record.
TEST(MainWindow, LaysOutA400By300PictureOnTheFirstBoard) {
    const QImage picture = patternImage(400, 300);
    TestProgram program(&picture);
    FrmMain& main = program.main();
    EXPECT_EQ(main.Caption(), "Parquo");
    EXPECT_EQ(main.Width(), 7500);
    EXPECT_EQ(main.Height(), 5500);
    EXPECT_EQ(main.board.CellW().value(), 80);
    EXPECT_EQ(main.board.CellH().value(), 75);
    EXPECT_EQ(program.tile(1).Left(), 1215);
    EXPECT_EQ(program.tile(5).Top(), 1140);
    EXPECT_EQ(program.tile(0).Width(), 1200);
    EXPECT_EQ(program.tile(0).Height(), 1125);
    EXPECT_EQ(program.tile(19).Left(), 6075);  // slid out into the outside slot
    EXPECT_EQ(program.tile(19).Top(), 3420);
    EXPECT_EQ(main.LoadedTiles().value(), 19);
    EXPECT_TRUE(main.board.First);
    FrmView& view = program.forms.frmView();
    EXPECT_EQ(view.lblmoves.Caption(), "Total Moves: 0");
    EXPECT_EQ(view.lblComputer.Caption(), "Computer: 0");
    EXPECT_EQ(view.lblplayer.Caption(), "Player: 0");
    EXPECT_FALSE(view.Visible());
    // Tile 7 shows the picture's rectangle at (160, 75).
    const QImage tile7 = program.tile(7).picture().image();
    EXPECT_EQ(tile7.size(), QSize(80, 75));
    EXPECT_EQ(tile7.pixel(0, 0), picture.pixel(160, 75));
    EXPECT_TRUE(program.tile(7).widget().accessibleName().contains("Tile 8 of 20"));
}

// The cell size is a whole-number division: 403 / 5 gives 80 and 303 / 4 gives 75, with 3 pixels
// left over each way. The cells therefore match those of a 400 x 300 picture.
TEST(MainWindow, PixelsLeftOverByTheDivisionBelongToNoTile) {
    const QImage picture = patternImage(403, 303);
    TestProgram program(&picture);
    EXPECT_EQ(program.main().board.CellW().value(), 80);
    EXPECT_EQ(program.main().board.CellH().value(), 75);
}

TEST(MainWindow, WithoutADefaultPictureOpensAtDesignSizeWithAnEmptyView) {
    TestProgram program(nullptr);
    FrmMain& main = program.main();
    main.Show();
    EXPECT_EQ(main.client().size(), QSize(342, 215));  // 5130 x 3225 twips
    EXPECT_FALSE(main.board.First);
    EXPECT_FALSE(main.board.SolveMode);
    EXPECT_EQ(main.LoadedTiles().value(), 0);
    EXPECT_EQ(program.tile(0).Left(), 120);
    EXPECT_EQ(program.tile(0).Top(), 120);
    EXPECT_TRUE(program.tile(0).picture().isEmpty());
    EXPECT_FALSE(program.forms.frmView.loaded());  // the labels were never written
    // A click on the empty view does nothing and shows no error.
    MessageBoxAnswerer boxes;
    main.Picture1_Click(0);
    spin();
    EXPECT_TRUE(boxes.seen.empty());
}

// The tallest picture is the viewer's at full size: H * 15 + 1500 twips fit 16 bits.
TEST(MainWindow, DefaultPictureTallerThanTheViewerTakesIsScaledToTheTallestThatFits) {
    // 2084 * 15 + 1500 = 32760 still fits under 32767, while 2085 gives 32775 and does not. The
    // pair pins both sides of the limit: the first height passes unchanged, the second is reduced
    // by one row.
    for (const int height : {2084, 2085}) {
        const QImage picture = patternImage(20, height);
        MessageBoxAnswerer boxes;
        TestProgram program(&picture);
        spin();
        EXPECT_TRUE(boxes.seen.empty()) << height;
        EXPECT_EQ(program.main().PictureClip1.picture().image().size(), QSize(20, 2084));
        // The main window adds 1000 twips to the picture's height, not the viewer's 1500: 2084 *
        // 15 + 1000 = 32260.
        EXPECT_EQ(program.main().Height(), 32260) << height;
        EXPECT_TRUE(program.main().board.First) << height;
        EXPECT_EQ(program.main().LoadedTiles().value(), 19) << height;
    }
}

// Tile views are kept when the board shrinks. 12 x 10 needs indices 0 to 119, and after the change
// to 2 x 2 the highest loaded index is still 119, so views 4 to 119 must be hidden or they would
// show beside the four in use.
TEST(MainWindow, SmallBoardAfterALargeOneHidesTheSurplusViews) {
    const QImage picture = patternImage(480, 400);
    TestProgram program(&picture);
    FrmMain& main = program.main();
    program.resize(12, 10);
    program.resize(2, 2);
    EXPECT_EQ(main.LoadedTiles().value(), 119);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(program.tile(i).Visible()) << i;
    for (int i = 4; i <= 119; ++i) EXPECT_FALSE(program.tile(i).Visible()) << i;
}

TEST(MainWindow, ClicksSlideTilesAndCountThePlayersMoves) {
    const QImage picture = patternImage(400, 300);
    TestProgram program(&picture);
    FrmMain& main = program.main();
    main.Picture1_Click(0);  // blocked
    EXPECT_EQ(program.forms.frmView().lblplayer.Caption(), "Player: 0");
    // Tile 18 starts in column 3 at 3 * 1215 = 3645 and slides into the gap in column 4, at 4860.
    // The blocked click before it added nothing, so both counters read 1.
    main.Picture1_Click(18);  // beside the gap
    EXPECT_EQ(program.tile(18).Left(), 4860);
    EXPECT_EQ(program.forms.frmView().lblmoves.Caption(), "Total Moves: 1");
    EXPECT_EQ(program.forms.frmView().lblplayer.Caption(), "Player: 1");
}

TEST(MainWindow, LayoutOnAFullHistoryShowsNoErrorBox) {
    const QImage picture = patternImage(200, 150);
    TestProgram program(&picture);
    FrmMain& main = program.main();
    program.resize(2, 2);
    // Round and round the 2 x 2 board: never a take-back.
    const int cycle[] = {2, 0, 1, 3};
    // The loop ends on the move count, not on the number of clicks, so a click that slides nothing
    // only costs another pass. The order must keep the tiles moving: if the board stopped
    // accepting moves, the loop would never end. From the start, 2 slides right, 0 down and 1
    // left, so the gap circles the board.
    for (int i = 0; main.board.MoveCount() < 2001; ++i) main.Picture1_Click(cycle[i % 4]);
    MessageBoxAnswerer boxes;
    main.mnuFileView_Click();  // Quick Solve lays out afresh
    main.Form_Load();          // and a layout with its slide-out
    spin();
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(main.board.MoveCount().value(), 0);
    EXPECT_EQ(program.forms.frmView().lblmoves.Caption(), "Total Moves: 0");
}

TEST(MainWindow, QuickSolveBeforeAnyPictureThenAPictureStillLaysOut) {
    TestProgram program(nullptr);
    FrmMain& main = program.main();
    MessageBoxAnswerer boxes;
    main.mnuFileView_Click();  // tile views made for a board with no picture
    main.Form_Load();          // still no picture: the view count starts again
    FrmPath& chooser = program.forms.frmPath();
    // The directory is deleted with this object, so it has to outlive both the OK click and the
    // layout after it.
    QTemporaryDir dir;
    const QString path = dir.filePath("p.bmp");
    writePicture(path, patternImage(400, 300));
    chooser.txtPath.setText(path);
    chooser.cmdOK_Click();
    main.Form_Load();
    spin();
    // The streamed text is evaluated only when the expectation fails, and then the list has an
    // entry, so indexing it is valid.
    EXPECT_TRUE(boxes.seen.empty()) << boxes.seen[0].text.toStdString();
    EXPECT_EQ(program.tile(19).Left(), 6075);
}

TEST(MainWindow, ExitAnsweredNoChangesNothing) {
    const QImage picture = patternImage(400, 300);
    TestProgram program(&picture);
    FrmMain& main = program.main();
    // A running shuffle gives the refused exit something to disturb: its timer and the shuffling
    // state must both survive the No.
    main.mnuFileShuffle_Click();
    MessageBoxAnswerer boxes(QMessageBox::No);
    main.mnuFileExit_Click();
    // An ASSERT, since the lines below index the first box and must not run on an empty list.
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "Quit?");
    EXPECT_EQ(boxes.seen[0].text, "Are you sure you want to exit?");
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes.seen[0].defaultButton, QMessageBox::Yes);
    EXPECT_TRUE(main.Timer2.Enabled());
    EXPECT_TRUE(main.board.Shuffling());
}

TEST(MainWindow, MenuBarHasTheCommandsInOrder) {
    const QImage picture = patternImage(400, 300);
    TestProgram program(&picture);
    FrmMain& main = program.main();
    QStringList captions;
    for (QAction* menu : main.window().menuBar()->actions()) {
        captions << menu->text();
        for (QAction* entry : menu->menu()->actions()) {
            // Separators are recorded as "-", so the joined string checks the grouping as well as
            // the order.
            captions << (entry->isSeparator() ? "-" : entry->text());
            EXPECT_TRUE(entry->isEnabled());
            EXPECT_TRUE(entry->shortcut().isEmpty());
        }
    }
    EXPECT_EQ(captions.join("|"),
              "File|Choose Picture|View Picture|-|Shuffle|Solve|Quick Solve|-|"
              "Exit|Help|Help|About");
}

// A strip the screen allows no enlargement of has no pixel for a tile of 10 rows.
TEST(MainWindow, BoardThePictureCannotBeCutIntoSaysSoAndKeepsTheLayout) {
    const QImage picture = patternImage(2100, 5);
    TestProgram program(&picture);
    FrmMain& main = program.main();
    // The case depends on the picture keeping its 5 rows: 5 / 4 still gives a one-pixel cell for
    // the first board, but 5 / 10 gives 0. Merely doubled in size, it would have a pixel for each
    // of the 10 rows.
    ASSERT_EQ(main.PictureClip1.picture().image().size(), QSize(2100, 5));
    const float left = program.tile(1).Left();
    MessageBoxAnswerer boxes;
    program.resize(12, 10);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "Error");
    EXPECT_TRUE(boxes.seen[0].text.startsWith(
        "The picture is too small for a board of 12 x 10 tiles: it is 2100 x 5 pixels"))
        << boxes.seen[0].text.toStdString();
    EXPECT_EQ(main.LoadedTiles().value(), 19);
    EXPECT_EQ(program.tile(1).Left(), left);
    // Index 20 is the first view a larger board would add, so its absence shows that the refusal
    // comes before any view is made.
    EXPECT_FALSE(main.Picture1.exists(20));
    EXPECT_EQ(main.board.xx.value(), 5);
    EXPECT_EQ(main.board.yy.value(), 4);
}
// The window's outer size is its formulas', frame included, from the first show on: the
// frame a Wayland compositor draws is known only once the window is up.
TEST(MainWindow, FirstSizeIsTheSizeAfterARebuild) {
    const QImage picture = patternImage(400, 300);
    TestProgram program(&picture);
    FrmMain& main = program.main();
    main.Show();
    const auto framed = [&] {
        return main.window().frameGeometry().size() != main.window().size();
    };
    waitFor(framed, "the window's frame", 3000);
    waitUntilPainted(main.window());  // the paint that follows the frame
    const QSize first = main.window().size();
    // 7500 / 15 is 500, and 5500 / 15 is 366.67, rounded to 367.
    EXPECT_EQ(main.window().frameGeometry().size(), QSize(500, 367));  // 7500 x 5500 twips
    // The cancel is arranged before the menu click, because it has to happen while the chooser is
    // up as a modal window.
    whenModal([&] { program.chooser().cmdCancel_Click(); });
    main.mnuFileChoose_Click();
    spinUntil(framed, 3000);
    // The inner size is compared too: an equal outer size alone would not show that the frame was
    // allowed for in the same way both times.
    EXPECT_EQ(main.window().size(), first);
    EXPECT_EQ(main.window().frameGeometry().size(), QSize(500, 367));
}
