// SPDX-License-Identifier: GPL-2.0-or-later
// The picture chooser on a real display: browse from the user's pictures folder
// into a sub-folder, pick a picture, set a 3 x 3 board, and play on it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>

#include "tests/e2e/program_under_test.h"
#include "tests/e2e/tile_pictures.h"

namespace e2e {
namespace {

// 300 x 240 in other colours: on the 3 x 3 board cells of 100 x 80.
const TilePicture kChosenPicture{3, 3, 100, 80, 10};

// The chooser's controls in its client area, in pixels.
const QRect kFolders(8, 64, 313, 156);
const QRect kFiles(8, 224, 313, 162);
const QRect kPreview(384, 8, 185, 129);
const QPoint kWidthLeftArrow(384 + 6, 200 + 12);
const QPoint kHeightLeftArrow(384 + 6, 304 + 12);
const QPoint kOk(496 + 40, 400 + 16);
const int kFileRowHeight = 13;

// The highlighted row of the folder list: the current folder.
std::optional<std::pair<int, int>> currentFolderRow(const QImage& chooser) {
    const int x = kFolders.right() - 12;  // right of every folder name
    const auto rows = runs(kFolders.height(), 0, [&](int y) {
        return isColourful(chooser.pixelColor(x, kFolders.top() + y));
    });
    if (rows.size() != 1) return std::nullopt;
    return std::pair(kFolders.top() + rows[0].first, kFolders.top() + rows[0].second);
}

class EndToEndChooser : public EndToEndTest {
protected:
    void prepare() override {
        EndToEndTest::prepare();
        const QDir puzzles(QDir(program.homeFolder()).filePath(QStringLiteral("Pictures/puzzles")));
        ASSERT_TRUE(puzzles.mkpath(QStringLiteral(".")));
        ASSERT_TRUE(kChosenPicture.image().save(puzzles.filePath(QStringLiteral("board.bmp"))));
        // Listed first, and never the one chosen.
        ASSERT_TRUE(kStartUpPicture.image().save(puzzles.filePath(QStringLiteral("another.bmp"))));
    }

    // Waits until the chooser's preview shows the chosen picture's first cell.
    bool previewsTheChosenPicture(const QString& shot) {
        const QPoint firstCell =
            kPreview.topLeft() + QPoint(kPreview.width() / 6, kPreview.height() / 6);
        return waitUntil(
            [&] { return near(look(shot).pixelColor(firstCell), kChosenPicture.colour(0)); });
    }

    QImage look(const QString& name) { return cut(screenshot(name), geometry(chooser_)); }

    // Opens the chooser from the menu and finds the current folder, Pictures.
    void openChooser(const QString& shot) {
        program.choose(kChoosePicture);
        const auto chooser = waitForWindow(QStringLiteral("^Choose a picture file:$"));
        ASSERT_TRUE(chooser) << "File > Choose Picture showed no chooser";
        chooser_ = *chooser;
        ASSERT_TRUE(waitUntil([&] {
            return (pictures_ = currentFolderRow(look(shot))).has_value();
        })) << "no current folder highlighted in the folder list";
    }
    // Waits until the current folder is one below Pictures.
    bool inSubFolder(const QString& shot) {
        return waitUntil([&] {
            const auto current = currentFolderRow(look(shot));
            return current && current->first > pictures_->second;
        });
    }

    WindowId chooser_ = 0;
    std::optional<std::pair<int, int>> pictures_;
};

TEST_F(EndToEndChooser, PicksAPictureFromASubFolderForANewThreeByThreeBoard) {
    // It starts in Pictures; its one sub-folder is the row below.
    ASSERT_NO_FATAL_FAILURE(openChooser(QStringLiteral("chooser-start")));
    const int rowHeight = pictures_->second - pictures_->first + 1;
    doubleClick(chooser_, QPoint(kFolders.center().x(), pictures_->second + rowHeight / 2 + 1));
    EXPECT_TRUE(inSubFolder(QStringLiteral("chooser-in-puzzles")))
        << "the double-click did not open the sub-folder";

    // Its second file, clicked, is previewed.
    click(chooser_, kFiles.topLeft() + QPoint(40, 10 + kFileRowHeight));
    EXPECT_TRUE(previewsTheChosenPicture(QStringLiteral("chooser-preview")))
        << "the picture clicked in the file list is not previewed";

    // 5 x 4 down to 3 x 3 on the scroll bars' left arrows.
    for (int k = 0; k < 2; ++k) click(chooser_, kWidthLeftArrow);
    click(chooser_, kHeightLeftArrow);
    look("chooser-three-by-three");
    click(chooser_, kOk);
    EXPECT_TRUE(waitUntilGone(chooser_)) << "OK left the chooser open";

    EXPECT_THAT(waitForBoard(BoardLayout(kChosenPicture), QStringLiteral("chooser-new-board")),
                testing::IsEmpty());
}

// The same by keyboard alone: Enter opens the folder, arrows select a file and
// move the scroll bars, which Tab reaches after the path; Enter then loads it.
TEST_F(EndToEndChooser, PicksAPictureByKeyboardAlone) {
    ASSERT_NO_FATAL_FAILURE(openChooser(QStringLiteral("keys-start")));

    // The folder list has the focus first.
    pressKeys(chooser_, QStringLiteral("Down Return"));
    EXPECT_TRUE(inSubFolder(QStringLiteral("keys-in-puzzles")))
        << "Enter on the sub-folder did not open it";
    EXPECT_TRUE(visibleWindows(QStringLiteral("^Error$")).empty()) << "Enter pressed OK";
    EXPECT_EQ(visibleWindows(QStringLiteral("^Choose a picture file:$")).size(), 1u);

    // Tab to the files; Down selects the first, End the last, as clicks do.
    pressKeys(chooser_, QStringLiteral("Tab Down End"));
    EXPECT_TRUE(previewsTheChosenPicture(QStringLiteral("keys-preview")))
        << "the file selected by keyboard is not previewed";

    // On past the drive list, OK, Cancel and the path to Height, then Width.
    pressKeys(chooser_, QStringLiteral("Tab Tab Tab Tab Tab Left Tab Left Left"));
    look("keys-three-by-three");
    pressKeys(chooser_, QStringLiteral("Return"));
    EXPECT_TRUE(waitUntilGone(chooser_)) << "Enter left the chooser open";
    EXPECT_THAT(waitForBoard(BoardLayout(kChosenPicture), QStringLiteral("keys-new-board")),
                testing::IsEmpty());
}

}  // namespace
}  // namespace e2e
