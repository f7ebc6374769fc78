// SPDX-License-Identifier: GPL-2.0-or-later
// The solved notice on boards from a phone photo's down to a strip of a few pixels.
#include "platform/forms/notice.h"

#include <gtest/gtest.h>

#include "window_test_support.h"
#include "windows/main_window.h"

namespace {

struct Case {
    const char* what;
    QSize picture;  // the default picture
    int columns, rows;
    bool over;      // over the board, else below it
    bool fullSize;  // in its full size, 1.6 times the window's font
};

const Case kCases[] = {
    {"the first board", {400, 300}, 5, 4, true, true},
    {"small picture at 2 x 2, enlarged four times", {60, 40}, 2, 2, true, true},
    {"a narrow board too tall to enlarge: smaller words", {150, 2000}, 2, 2, true, false},
    {"a strip too low for any words: below it", {2100, 5}, 2, 2, false, false},
};

}  // namespace

TEST(SolvedNotice, FitsTheBoardItCoversOrStandsBelowOne) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const QImage picture = patternImage(c.picture.width(), c.picture.height());
        TestProgram program(&picture);
        FrmMain& main = program.main();
        program.resize(c.columns, c.rows);
        main.sizeToPicture();
        activate(main);
        // Mixed by a shuffle's one slide; the player's two make the picture whole.
        const int last = c.columns * c.rows - 1;
        program.shuffleOnce(last - 1);
        main.Picture1_Click(last - 1);
        main.Picture1_Click(last);
        platform::forms::Notice& notice = main.lblSolved;
        ASSERT_TRUE(notice.Visible());

        const int cellW = main.board.CellW().value();
        const int cellH = main.board.CellH().value();
        const QRect board(0, 0, c.columns * (cellW + 1) - 1, c.rows * (cellH + 1) - 1);
        const QRect banner = notice.geometry();
        EXPECT_TRUE(main.client().rect().contains(banner)) << "cut off by the window";
        const QFont windowFont = main.client().font();
        const double points = notice.widget().font().pointSizeF();
        EXPECT_GE(points, windowFont.pointSizeF()) << "smaller than the window's own words";
        EXPECT_EQ(points == windowFont.pointSizeF() * 1.6, c.fullSize) << points;
        if (!c.over) {
            EXPECT_GT(banner.top(), board.bottom());
            continue;
        }
        EXPECT_TRUE(board.contains(banner));
        EXPECT_LE(2 * banner.height(), board.height());
        // No more than half of the tiles is hidden, counted by what it hides of each.
        int hidden = 0;
        for (int r = 0; r < c.rows; ++r) {
            for (int col = 0; col < c.columns; ++col) {
                const QRect tile(col * (cellW + 1), r * (cellH + 1), cellW, cellH);
                const QRect covered = tile & banner;
                hidden += 2 * covered.width() * covered.height() > cellW * cellH;
            }
        }
        EXPECT_LE(2 * hidden, c.columns * c.rows) << hidden << " tiles mostly hidden";
    }
}
