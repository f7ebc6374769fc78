// SPDX-License-Identifier: GPL-2.0-or-later
// A phone photo as the default picture, on a screen far smaller than it: the
// board is scaled down to fit the screen, and it plays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/e2e/program_under_test.h"
#include "tests/e2e/tile_pictures.h"

namespace e2e {
namespace {

// The widest window, for a 2-column board, is 1.55 picture widths.
constexpr double kWidestWindowFactor = 1.0 / 2 + 0.05 + 1.0;

class EndToEndPhoto : public EndToEndTest {
protected:
    // The photo is five times the board that the display's width takes, in cells
    // of one colour, so that every scaled tile is one flat colour.
    void prepare() override {
        screen_ = screenshot(QStringLiteral("photo-display")).size();
        int width = screen_.width();
        while (kWidestWindowFactor * width > screen_.width()) --width;
        if (width % 5 != 0) GTEST_SKIP() << "this display's width gives no whole tiles";
        shown_ = TilePicture{5, 4, width / 5, width / 5 * 15 / 16};
        const TilePicture photo{5, 4, shown_.cellWidth * 5, shown_.cellHeight * 5};
        ASSERT_GE(photo.image().width(), 4000) << "a photo the size of a phone camera's";
        program.setDefaultPicture(photo.image());
    }

    QSize screen_;
    TilePicture shown_{5, 4, 1, 1};
};

using testing::IsEmpty;

TEST_F(EndToEndPhoto, OpensABoardThatFitsTheScreenAndPlays) {
    BoardLayout layout(shown_);
    EXPECT_THAT(waitForBoard(layout, "photo-board-start"), IsEmpty());
    const QRect window = geometry(program.mainWindow());
    EXPECT_TRUE(QRect(QPoint(0, 0), screen_).contains(window))
        << "window " << window.width() << " x " << window.height() << " at " << window.x() << ", "
        << window.y();
    // The outside slot, the last cell on screen, stands inside the window.
    const QRect slot = layout.cellRect(5, 3).translated(program.clientOrigin());
    EXPECT_TRUE(window.contains(slot));

    clickCell(layout, 4, 2);  // the tile above the gap slides down into it
    layout.move(4, 2, 4, 3);
    EXPECT_THAT(waitForBoard(layout, "photo-board-after-slide"), IsEmpty());
}

}  // namespace
}  // namespace e2e
