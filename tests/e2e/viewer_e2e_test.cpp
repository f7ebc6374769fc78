// SPDX-License-Identifier: GPL-2.0-or-later
// The picture viewer on a real display: the whole picture as a thumbnail and
// the move counters, which follow the player's slides.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/e2e/close_request.h"
#include "tests/e2e/program_under_test.h"
#include "tests/e2e/tile_pictures.h"

namespace e2e {
namespace {

// In the viewer's client area, in pixels: the thumbnail is 297 pixels wide and in
// proportion high (320 / 400 x 297 = 237.6); the counters stand above it.
const QRect kThumbnail(8, 72, 297, 238);
const QRect kMovesLabel(8, 8, 161, 17);
const QRect kComputerLabel(8, 24, 161, 17);
const QRect kPlayerLabel(8, 40, 161, 17);

class EndToEndViewer : public EndToEndTest {
protected:
    // Slides the tile at (column, row) to (toColumn, toRow), the gap, and waits for it.
    void slide(BoardLayout& layout, int column, int row, int toColumn, int toRow) {
        clickCell(layout, column, row);
        layout.move(column, row, toColumn, toRow);
        EXPECT_THAT(waitForBoard(layout, QStringLiteral("viewer-board")), testing::IsEmpty());
    }
};

bool showsText(const QImage& area) {
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            if (isDark(area.pixelColor(x, y))) return true;
        }
    }
    return false;
}

TEST_F(EndToEndViewer, ShowsTheThumbnailAndCountersThatFollowTheMoves) {
    BoardLayout layout(kStartUpPicture);
    slide(layout, 3, 3, 4, 3);  // tile 18 into the gap at the bottom right
    slide(layout, 2, 3, 3, 3);  // tile 17 after it

    program.choose(kViewPicture);
    const auto viewer = waitForWindow(QStringLiteral("^View Picture$"));
    ASSERT_TRUE(viewer) << "File > View Picture showed no viewer";
    // Beside the board, where neither hides the other.
    moveWindow(*viewer, geometry(program.mainWindow()).topRight() + QPoint(40, 0));
    QImage shown;
    ASSERT_TRUE(waitUntil([&] {
        shown = cut(screenshot(QStringLiteral("viewer-after-two-moves")), geometry(*viewer));
        return isColourful(shown.pixelColor(kThumbnail.center()));
    })) << "the viewer shows no picture";

    // The whole picture, not the board: every cell in its colour and place.
    for (int k = 0; k < kStartUpPicture.columns * kStartUpPicture.rows; ++k) {
        const QPoint centre(kThumbnail.x() + (k % 5 * 2 + 1) * kThumbnail.width() / 10,
                            kThumbnail.y() + (k / 5 * 2 + 1) * kThumbnail.height() / 8);
        EXPECT_TRUE(near(shown.pixelColor(centre), kStartUpPicture.colour(k)))
            << "cell " << k << " of the thumbnail is "
            << shown.pixelColor(centre).name().toStdString();
    }
    // The thumbnail ends where its size says.
    const QPoint inside = kThumbnail.bottomRight() - QPoint(2, 2);
    EXPECT_TRUE(isColourful(shown.pixelColor(inside)));
    EXPECT_TRUE(isGrey(shown.pixelColor(kThumbnail.bottomRight() + QPoint(2, 0))));
    EXPECT_TRUE(isGrey(shown.pixelColor(kThumbnail.bottomRight() + QPoint(0, 2))));
    for (const QRect& label : {kMovesLabel, kComputerLabel, kPlayerLabel}) {
        EXPECT_TRUE(showsText(shown.copy(label))) << "a counter shows no text";
    }

    // A third slide by the player changes the total and the player's count, not the computer's.
    slide(layout, 2, 2, 2, 3);  // tile 12 down into the gap
    QImage after;
    EXPECT_TRUE(waitUntil([&] {
        after = cut(screenshot(QStringLiteral("viewer-after-three-moves")), geometry(*viewer));
        return after.copy(kMovesLabel) != shown.copy(kMovesLabel);
    })) << "Total Moves stayed as it was";
    EXPECT_NE(after.copy(kPlayerLabel), shown.copy(kPlayerLabel)) << "Player stayed as it was";
    EXPECT_EQ(after.copy(kComputerLabel), shown.copy(kComputerLabel)) << "Computer changed";

    // A close request, as from a close button that a window manager draws, hides it.
    ASSERT_TRUE(requestClose(*viewer));
    EXPECT_TRUE(waitUntilGone(*viewer)) << "the viewer stayed up after a close request";
    EXPECT_TRUE(program.running());
}

}  // namespace
}  // namespace e2e
