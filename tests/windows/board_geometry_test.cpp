// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's size and the board in it for pictures from one pixel to a phone
// photo's, on the test screens; and the largest picture each screen takes.
#include "windows/board_geometry.h"

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QScreen>

#include "window_test_support.h"
#include "windows/chooser_window.h"
#include "windows/main_window.h"
#include "windows/viewer_window.h"

namespace {

constexpr int kNoticeWide = -1;  // the window is as wide as the solved notice below the board
constexpr int kFrame = 4;        // what the offscreen platform's frame adds, across and down

struct SizeCase {
    const char* what;
    QSize picture;
    const char* screen;
    int columns, rows;
    QSize board;      // the picture as the board takes it
    QSize window;     // the main window's outer size, frame included
    QSize boardArea;  // the tiles, seams and outside slot
};

const SizeCase kSizes[] = {
    {"icon: enlarged six times; the board and frame are wider than the formula",
     {32, 32},
     "Large",
     8,
     4,
     {192, 192},
     {224 + kFrame, 259},
     {224, 195}},
    {"one pixel", {1, 1}, "Large", 5, 4, {192, 192}, {240, 259}, {233, 195}},
    {"two pixels", {2, 2}, "Large", 2, 2, {192, 192}, {298, 259}, {290, 193}},
    {"small picture on the smallest board",
     {60, 40},
     "Large",
     2,
     2,
     {240, 160},
     {372, 227},
     {362, 161}},
    {"the first board's 400 x 300", {400, 300}, "Large", 5, 4, {400, 300}, {500, 367}, {485, 303}},
    {"phone photo on a 4K screen: the viewer's 16 bits",
     {4032, 3024},
     "UHD",
     5,
     4,
     {2164, 1623},
     {2705, 1690},
     {2597, 1623}},
    {"upright photo on 1024 x 768: the viewer's height",
     {3024, 4032},
     "Small",
     5,
     4,
     {501, 668},
     {626, 735},
     {605, 671}},
    {"narrow strip on a laptop: room for the notice below",
     {100, 2000},
     "Laptop",
     12,
     10,
     {55, 1100},
     {kNoticeWide, 1167},
     {64, 1109}},
    {"wide picture on an 8K screen at 2 x 2",
     {5000, 1500},
     "8K",
     2,
     2,
     {2164, 649},
     {3354, 716},
     {3248, 649}},
};

QRect tilesArea(TestProgram& program) {
    FrmMain& main = program.main();
    QRect area;
    for (int k = 0; k < main.board.xx.value() * main.board.yy.value(); ++k)
        area |= program.tile(k).widget().geometry();
    return area;
}

}  // namespace

TEST(BoardGeometry, EveryPictureGivesAWindowThatHoldsItsBoardAndMenus) {
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.what);
        TestProgram program(nullptr);
        FrmMain& main = program.main();
        main.window().setScreen(screenNamed(c.screen));
        QTemporaryDir folder;
        const QString path = folder.filePath("picture.bmp");
        writePicture(path, patternImage(c.picture.width(), c.picture.height()));
        whenModal([&] {
            FrmPath& chooser = program.chooser();
            chooser.scrWidth.setValue(c.columns);
            chooser.scrHeight.setValue(c.rows);
            chooser.txtPath.setText(path);
            chooser.cmdOK_Click();
        });
        main.mnuFileChoose->trigger();
        activate(main);

        const QImage& board = main.PictureClip1.picture().image();
        EXPECT_EQ(board.size(), c.board);
        QMenuBar& menus = *main.window().menuBar();
        const platform::forms::TwipsRect proper{
            0, 0, 15.0f * (c.boardArea.width() - c.board.width() / c.columns - 1),
            15.0f * c.boardArea.height()};
        const QSize below = main.lblSolved.roomBelow(FrmMain::solvedText(32767), proper);
        EXPECT_EQ(below.isEmpty(), c.window.width() != kNoticeWide);
        const QSize window(
            c.window.width() == kNoticeWide ? below.width() + kFrame : c.window.width(),
            c.window.height());
        EXPECT_GE(window.width(), menus.sizeHint().width() + kFrame);
        EXPECT_EQ(main.window().frameGeometry().size(), window);
        EXPECT_NEAR(main.Width() / 15, window.width(), 0.5);
        EXPECT_NEAR(main.Height() / 15, window.height(), 0.5);
        const QRect area = tilesArea(program);
        // The tiles from the top-left corner; the outside slot holds the last one.
        EXPECT_EQ(area.topLeft(), QPoint(0, 0));
        EXPECT_EQ(area.size(), c.boardArea);
        EXPECT_TRUE(main.client().rect().contains(area));
        for (QAction* menu : menus.actions())
            EXPECT_TRUE(menus.rect().contains(menus.actionGeometry(menu)))
                << menu->text().toStdString();
        // The viewer at full size fits its screen.
        FrmView& viewer = program.view();
        viewer.chkThumb.setValue(0);
        viewer.Rfsh();
        const QSize screen = main.window().screen()->availableGeometry().size();
        EXPECT_LE(viewer.Width() / 15, screen.width());
        EXPECT_LE(viewer.Height() / 15, screen.height());
    }
}

namespace {

struct RoomCase {
    const char* what;
    board_geometry::ScreenRoom room;
    QSize bound;
    const char* widthLimit;
    const char* heightLimit;
};

// Screens with a window manager's frame, its menu bar 22 pixels high and 80 wide.
const RoomCase kRooms[] = {
    {"1024 x 768", {{1024, 768}, {8, 30}, 22, 80}, {660, 668}, "main window", "viewer: screen"},
    {"1600 x 1200", {{1600, 1200}, {8, 30}, 22, 80}, {1032, 1100}, "main window", "viewer: screen"},
    {"3840 x 2160",
     {{3840, 2160}, {8, 30}, 22, 80},
     {2164, 2060},
     "viewer: 16 bits",
     "viewer: screen"},
    {"7680 x 4320",
     {{7680, 4320}, {8, 30}, 22, 80},
     {2164, 2084},
     "viewer: 16 bits",
     "viewer: 16 bits"},
};

// The three limits, each as its own window states it.
bool mainWindowFits(QSize picture, const board_geometry::ScreenRoom& room) {
    for (int columns = 2; columns <= 12; ++columns) {
        for (int rows = 2; rows <= 10; ++rows) {
            const QSize outer = board_geometry::windowSize(picture, {columns, rows}, room);
            if (outer.width() > room.available.width() || outer.height() > room.available.height())
                return false;
        }
    }
    return true;
}
bool viewerFits16Bits(QSize picture) {
    return picture.width() * 15 + 300 <= 32767 && picture.height() * 15 + 1500 <= 32767;
}
bool viewerFitsScreen(QSize picture, const board_geometry::ScreenRoom& room) {
    return picture.width() + 20 <= room.available.width() &&
           picture.height() + 100 <= room.available.height();
}
bool tilesSlide(QSize picture) {
    return (picture.width() / 2 + 1) * 15 <= 32767 && (picture.height() / 2 + 1) * 15 <= 32767;
}
const char* brokenLimit(QSize picture, const board_geometry::ScreenRoom& room) {
    if (!viewerFits16Bits(picture)) return "viewer: 16 bits";
    if (!viewerFitsScreen(picture, room)) return "viewer: screen";
    if (!mainWindowFits(picture, room)) return "main window";
    if (!tilesSlide(picture)) return "slide";
    return "none";
}

}  // namespace

TEST(BoardGeometry, TheLargestPictureFitsEveryWindowAtEveryBoardAndOnePixelMoreDoesNot) {
    for (const RoomCase& c : kRooms) {
        SCOPED_TRACE(c.what);
        const QSize bound = board_geometry::pictureBound(c.room);
        EXPECT_EQ(bound, c.bound);
        EXPECT_STREQ(brokenLimit(bound, c.room), "none");
        EXPECT_STREQ(brokenLimit(bound + QSize(1, 0), c.room), c.widthLimit);
        EXPECT_STREQ(brokenLimit(bound + QSize(0, 1), c.room), c.heightLimit);
    }
}

TEST(BoardGeometry, TilesOfTheWidestPictureStillSlideAtTwoColumns) {
    // On a screen wider than any window needs, only the slide's step count is left.
    const board_geometry::ScreenRoom room{{100000, 100000}, {0, 0}, 22, 80};
    const QSize bound = board_geometry::pictureBound(room);
    EXPECT_TRUE(tilesSlide(bound));
    EXPECT_LE(bound.width() / 2, board_geometry::kLargestSlidingTile);
}

TEST(BoardGeometry, SmallPicturesAreEnlargedByTheSmallestWholeFactorTheScreenAllows) {
    struct Case {
        QSize picture, bound;
        int factor;
    };
    const Case cases[] = {
        {{32, 32}, {660, 668}, 6},     // 192 / 32: 16 pixels a column on 12 columns
        {{1, 1}, {660, 668}, 192},     // one pixel: the widest of the two sides decides
        {{60, 40}, {660, 668}, 4},     // 240 x 160: 20 x 16 tiles on 12 x 10
        {{192, 160}, {660, 668}, 1},   // already 16 x 16 tiles
        {{1000, 5}, {1032, 1100}, 1},  // a strip: 32 times would be far too wide
        {{100, 10}, {660, 668}, 6},    // as far as the screen allows, not the 16 it wants
        {{64, 64}, {660, 668}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(board_geometry::enlargement(c.picture, c.bound), c.factor)
            << c.picture.width() << " x " << c.picture.height();
    }
}
