// SPDX-License-Identifier: GPL-2.0-or-later
// The main window on a real display: the board as laid out at start-up, play
// by mouse, and the ways out of the program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/close_request.h"
#include "tests/e2e/program_under_test.h"
#include "tests/e2e/tile_pictures.h"

namespace e2e {
namespace {

class EndToEndBoard : public EndToEndTest {
protected:
    // Answers the exit question with `keys` once it is shown.
    void answerExit(const QString& keys) {
        program.choose(kExit);
        const auto question = waitForWindow(QStringLiteral("^Quit\\?$"));
        ASSERT_TRUE(question) << "File > Exit asked nothing";
        screenshot(QStringLiteral("exit-question"));
        pressKeys(*question, keys);
    }
};

using testing::IsEmpty;

TEST_F(EndToEndBoard, ShowsTheStartUpBoardAndSlidesOnlyTilesBesideTheGap) {
    BoardLayout layout(kStartUpPicture);
    EXPECT_THAT(waitForBoard(layout, "board-start"), IsEmpty());
    const QImage start = program.client(screenshot(QStringLiteral("board-start")));

    // The gap is the bottom-right cell (4, 3); tile 18 left of it slides in.
    clickCell(layout, 3, 3);
    layout.move(3, 3, 4, 3);
    EXPECT_THAT(waitForBoard(layout, "board-after-slide"), IsEmpty());

    // Tile 0 is far from the gap. Sliding tile 18 back afterwards shows that the
    // click on tile 0 has been handled: then not one pixel may differ from the start.
    clickCell(layout, 0, 0);
    clickCell(layout, 4, 3);
    layout.move(4, 3, 3, 3);
    EXPECT_THAT(waitForBoard(layout, "board-slid-back"), IsEmpty());
    EXPECT_TRUE(program.client(screenshot(QStringLiteral("board-slid-back"))) == start)
        << "the blocked click changed the board";
}

TEST_F(EndToEndBoard, ExitAnsweredNoKeepsTheWindowAndTheCloseBoxEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(answerExit(QStringLiteral("alt+n")));
    EXPECT_TRUE(waitUntil([] { return visibleWindows(QStringLiteral("^Quit\\?$")).empty(); }))
        << "the question stayed after No";
    EXPECT_TRUE(program.running());
    const auto shown = visibleWindows(QStringLiteral("^Parquo$"));
    EXPECT_NE(std::find(shown.begin(), shown.end(), program.mainWindow()), shown.end());
    EXPECT_THAT(BoardLayout(kStartUpPicture)
                    .mismatches(program.client(screenshot(QStringLiteral("after-no")))),
                IsEmpty());

    ASSERT_TRUE(requestClose(program.mainWindow()));
    EXPECT_TRUE(program.endsNormally()) << "closing the main window did not end the program";
}

TEST_F(EndToEndBoard, ExitAnsweredYesEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(answerExit(QStringLiteral("Return")));  // Yes is the default
    EXPECT_TRUE(program.endsNormally()) << "Yes did not end the program";
}

}  // namespace
}  // namespace e2e
