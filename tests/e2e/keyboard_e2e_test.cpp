// SPDX-License-Identifier: GPL-2.0-or-later
// The board played with the keyboard alone on a real display: real arrow key
// presses slide tiles, the viewer counts them as the player's, Ctrl+Z slides the
// tile that moved last back, and a picture made whole that no shuffle mixed
// raises no notice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/e2e/program_under_test.h"
#include "tests/e2e/tile_pictures.h"

namespace e2e {
namespace {

using testing::IsEmpty;

// In the viewer's client area, in pixels, as the viewer lays them out.
const QRect kComputerLabel(8, 24, 161, 17);
const QRect kPlayerLabel(8, 40, 161, 17);
const QPoint kThumbnailMiddle(8 + 148, 72 + 119);

// The middle of the 5 x 4 board of 80 x 80 tiles and their seams.
const QRect kBoardMiddle(202 - 80, 162 - 5, 160, 10);
const QColor kNoticeGround(24, 28, 34);

// How much of the board's middle the notice's dark ground covers.
double noticeIn(const QImage& client) {
    double ground = 0;
    const double all = kBoardMiddle.width() * kBoardMiddle.height();
    for (int y = kBoardMiddle.top(); y <= kBoardMiddle.bottom(); ++y) {
        for (int x = kBoardMiddle.left(); x <= kBoardMiddle.right(); ++x) {
            if (near(client.pixelColor(x, y), kNoticeGround, 30)) ground += 1 / all;
        }
    }
    return ground;
}

class EndToEndKeyboard : public EndToEndTest {
protected:
    void press(BoardLayout& layout, const QString& keys, const QString& shot) {
        pressKeys(program.mainWindow(), keys);
        EXPECT_THAT(waitForBoard(layout, shot), IsEmpty()) << keys.toStdString();
    }
};

TEST_F(EndToEndKeyboard, ArrowKeysAndCtrlZPlayAndAPictureNoShuffleMixedRaisesNoNotice) {
    BoardLayout layout(kStartUpPicture);
    ASSERT_THAT(waitForBoard(layout, "keys-start"), IsEmpty());

    program.choose(kViewPicture);
    const auto viewer = waitForWindow(QStringLiteral("^View Picture$"));
    ASSERT_TRUE(viewer) << "File > View Picture showed no viewer";
    moveWindow(*viewer, geometry(program.mainWindow()).topRight() + QPoint(40, 0));
    QImage before;
    ASSERT_TRUE(waitUntil([&] {
        before = cut(screenshot(QStringLiteral("keys-viewer-before")), geometry(*viewer));
        return isColourful(before.pixelColor(kThumbnailMiddle));
    }));

    // The viewer took the keyboard when it opened; the player gives it back to
    // the board (with no window manager: straight to the window).
    const QString board = QString::number(program.mainWindow());
    ASSERT_TRUE(waitUntil([&] {
        runTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), board});
        const auto focused = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
        return focused && focused->trimmed() == board;
    })) << "the main window did not get the keyboard";

    // Right slides the tile left of the gap, Down the one above it; the second key
    // comes while the first slide still runs and is handled after it.
    layout.move(3, 3, 4, 3);
    layout.move(3, 2, 3, 3);
    press(layout, QStringLiteral("Right Down"), QStringLiteral("keys-right-down"));
    layout.move(3, 3, 3, 2);  // Up: the tile below the gap, back up
    press(layout, QStringLiteral("Up"), QStringLiteral("keys-up"));
    // Now the gap is on the bottom row: nothing lies below it.
    press(layout, QStringLiteral("Up"), QStringLiteral("keys-up-again"));
    EXPECT_LT(noticeIn(program.client(screenshot(QStringLiteral("keys-up-again")))), 0.1);

    QImage counted;
    EXPECT_TRUE(waitUntil([&] {
        counted = cut(screenshot(QStringLiteral("keys-viewer-after")), geometry(*viewer));
        return counted.copy(kPlayerLabel) != before.copy(kPlayerLabel);
    })) << "the player's count stayed as it was";
    EXPECT_EQ(counted.copy(kComputerLabel), before.copy(kComputerLabel)) << "Computer changed";

    // Ctrl+Z slides the tile that moved last (Up's) straight back down, and again up.
    layout.move(3, 2, 3, 3);
    press(layout, QStringLiteral("ctrl+z"), QStringLiteral("keys-ctrl-z"));
    layout.move(3, 3, 3, 2);
    press(layout, QStringLiteral("ctrl+z"), QStringLiteral("keys-ctrl-z-again"));

    // Tile 18 home, then Left brings the outside tile back: the picture is whole, but
    // no shuffle mixed it: no notice.
    layout.move(4, 3, 3, 3);
    press(layout, QStringLiteral("Left"), QStringLiteral("keys-left"));
    layout.move(5, 3, 4, 3);
    press(layout, QStringLiteral("Left"), QStringLiteral("keys-whole"));
    EXPECT_LT(noticeIn(program.client(screenshot(QStringLiteral("keys-whole")))), 0.1)
        << "a notice over a picture that no shuffle mixed";
}

}  // namespace
}  // namespace e2e
