// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QCheckBox>

#include "platform/runtime_error.h"
#include "window_test_support.h"
#include "windows/main_window.h"
#include "windows/viewer_window.h"

namespace {

// Measured in the forms' own units, 15 to a pixel in the full-size layouts below: 640 pixels make
// 9600.
struct Sizes {
    float windowWidth, windowHeight, imageWidth, imageHeight;
};

Sizes sizesOf(FrmView& view) {
    return {view.Width(), view.Height(), view.Image1.Width(), view.Image1.Height()};
}

// Exact comparison works because the expected values, 3341.25 among them, have exact float forms.
// All four are checked even after a mismatch, so one failure shows the whole layout.
void expectSizes(FrmView& view, const Sizes& expected) {
    const Sizes got = sizesOf(view);
    EXPECT_EQ(got.windowWidth, expected.windowWidth);
    EXPECT_EQ(got.windowHeight, expected.windowHeight);
    EXPECT_EQ(got.imageWidth, expected.imageWidth);
    EXPECT_EQ(got.imageHeight, expected.imageHeight);
}

// The program without a default picture; the clipper gets one of the given size.
struct Viewer {
    TestProgram program{nullptr};
    // Bound to the program above it, so the order of these two members matters.
    FrmView& view = program.view();
    void hold(int width, int height) {
        // Changes only the clipper's picture. The viewer keeps its sizes until the next layout,
        // which the tests of refused pictures rely on.
        program.main().PictureClip1.setPicture(
            platform::forms::Picture(patternImage(width, height)));
    }
    void layOut(bool thumbnail) {
        view.chkThumb.setValue(thumbnail ? 1 : 0);
        // Called directly, so the layout has run on return whether or not the check box changed,
        // and an exception from it reaches the test.
        view.Rfsh();
    }
    // The real widget, for tests that click as a user does. An error then takes the program's own
    // path to a message box instead of being thrown at the test.
    QCheckBox& checkBox() { return static_cast<QCheckBox&>(view.chkThumb.widget()); }
};

// One row of the table. `what` goes into the trace, so a failure names its row.
struct LayoutCase {
    const char* what;
    int width, height;
    bool thumbnail;
    Sizes expected;
};

// A thumbnail's longer side is 4455 and the other follows the shape: 640 x 480 gives 4455 * 480 /
// 640 = 3341.25. At full size the window is the image plus 300 across and 1500 down, and at least
// 4890 wide. So 305 pixels make 4575 + 300 = 4875, raised to 4890, while 306 make 4590 + 300 =
// 4890 exactly. The height has no such floor here: 100 pixels give 1500 + 1500 = 3000.
const LayoutCase kLayouts[] = {
    {"landscape thumbnail", 640, 480, true, {4890, 5955, 4455, 3341.25f}},
    {"portrait thumbnail", 480, 640, true, {4890, 5955, 3341.25f, 4455}},
    {"square thumbnail takes the portrait branch", 300, 300, true, {4890, 5955, 4455, 4455}},
    {"full size", 640, 480, false, {9900, 8700, 9600, 7200}},
    {"small full size keeps the thumbnail width", 200, 150, false, {4890, 3750, 3000, 2250}},
    {"sum just under the floor", 305, 100, false, {4890, 3000, 4575, 1500}},
    {"sum exactly at the floor", 306, 100, false, {4890, 3000, 4590, 1500}},
    {"widest full size", 2164, 100, false, {32760, 3000, 32460, 1500}},
    {"tallest full size", 100, 2084, false, {4890, 32760, 1500, 31260}},
};

}  // namespace

TEST(Viewer, LaysOutEachPictureShapeAsThumbnailOrFullSize) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.what);
        // A new program for each row, so that sizes left by one layout cannot make the next row
        // pass.
        Viewer viewer;
        viewer.hold(c.width, c.height);
        viewer.layOut(c.thumbnail);
        expectSizes(viewer.view, c.expected);
    }
}

// Full size past the 16-bit limits: refused with words before anything changes.
TEST(Viewer, FullSizePastItsLimitsSaysSoAndChangesNothing) {
    struct Case {
        const char* what;
        int width, height;
    };
    // One pixel more than the largest rows of the table. 2165 * 15 + 300 and 2085 * 15 + 1500 both
    // come to 32775, past the 16-bit maximum of 32767, where 2164 and 2084 give 32760.
    const Case cases[] = {{"one pixel too wide", 2165, 100}, {"one pixel too tall", 100, 2085}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Viewer viewer;
        viewer.hold(640, 480);
        // A layout that fits comes first, so there are known sizes to find unchanged after the
        // refusal.
        viewer.layOut(false);
        viewer.hold(c.width, c.height);
        try {
            viewer.view.Rfsh();
            ADD_FAILURE() << "laid out";
        } catch (const platform::RuntimeError& error) {
            // The message must give the picture's size in pixels, not in the units of the layout.
            EXPECT_NE(error.description().find("too large for the viewer at full size: it is " +
                                               std::to_string(c.width) + " x " +
                                               std::to_string(c.height) + " pixels"),
                      std::string::npos)
                << error.description();
        }
        expectSizes(viewer.view, {9900, 8700, 9600, 7200});
    }
}

TEST(Viewer, WithoutAPictureOnlyTheThumbnailLayoutSizesTheWindow) {
    Viewer viewer;
    // Values that no layout produces, so a size that was touched shows.
    viewer.view.Image1.setWidth(1000);
    viewer.view.Image1.setHeight(800);
    viewer.view.setWidth(6000);
    viewer.view.setHeight(7000);
    viewer.layOut(false);
    expectSizes(viewer.view, {6000, 7000, 1000, 800});
    viewer.layOut(true);
    // The thumbnail layout gives the window its fixed size even without a picture, but leaves the
    // image's size alone.
    expectSizes(viewer.view, {4890, 5955, 1000, 800});
}

TEST(Viewer, ReadsTheSizeFromTheClipperNotFromItsOwnCopy) {
    Viewer viewer;
    // A tall copy, whose thumbnail would be 4455 high. The clipper's 640 x 480 gives 3341.25, so
    // the height tells which picture was read.
    viewer.view.Image1.setPicture(platform::forms::Picture(patternImage(100, 400)));
    viewer.hold(640, 480);
    viewer.layOut(true);
    EXPECT_EQ(viewer.view.Image1.Height(), 3341.25f);
}

TEST(Viewer, OverflowFromTheCheckBoxOrActivationShowsTheErrorBoxAndGoesOn) {
    Viewer viewer;
    viewer.hold(2165, 100);
    MessageBoxAnswerer boxes;
    viewer.checkBox().click();  // to full size: overflows at once
    // Checked without waiting: the box is modal, so the click returns only after it was answered.
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "Error");
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(boxes.seen[0].text.isEmpty());
    // The check box stays at full size although the layout failed, so the next activation fails in
    // the same way.
    EXPECT_EQ(viewer.view.chkThumb.Value().value(), 0);

    viewer.program.main().mnuFileViewPic_Click();  // Activate lays out in full size
    // Activation arrives through the event loop, so the second box has to be waited for.
    spinUntil([&] { return boxes.seen.size() >= 2; });
    EXPECT_EQ(boxes.seen.size(), 2u);
    QEvent handedBack(QEvent::WindowActivate);  // as closing the box hands it back
    QApplication::sendEvent(&viewer.view.window(), &handedBack);
    spin(50);  // a quiet spell, in which the box must not come back
    EXPECT_EQ(boxes.seen.size(), 2u) << "the error box must not come back by itself";
    EXPECT_TRUE(viewer.view.Visible());
    // The error left the viewer usable: this click lays out again without a new box.
    viewer.checkBox().click();  // back to the thumbnail, which fits
    EXPECT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(viewer.view.Width(), 4890);
}

TEST(Viewer, DesignedAsAHiddenFixedWindowWithoutCloseBox) {
    const QImage picture = patternImage(640, 480);
    TestProgram program(&picture);
    FrmView& view = program.view();
    EXPECT_FALSE(view.Visible());
    EXPECT_EQ(view.Caption(), "View Picture");
    const Qt::WindowFlags flags = view.window().windowFlags();
    for (Qt::WindowType hint : {Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint,
                                Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint}) {
        EXPECT_FALSE(flags.testFlag(hint)) << hint;
    }
    for (platform::forms::Label* label : {&view.lblmoves, &view.lblComputer, &view.lblplayer}) {
        EXPECT_TRUE(label->widget().font().bold());
    }
    EXPECT_EQ(view.defaultButton(), &view.cmdhide);
    EXPECT_EQ(view.cmdhide.Caption(), "Hide");
    // The viewer starts in thumbnail mode.
    EXPECT_EQ(view.chkThumb.Value().value(), 1);
    EXPECT_EQ(view.Image1.fit(), platform::forms::PictureBox::Fit::Stretch);
    // Its own copy, loaded from the default picture's file at start-up.
    EXPECT_EQ(view.Image1.picture().image().size(), QSize(640, 480));
    // Different handles show that the viewer and the clipper hold separate pictures.
    EXPECT_NE(view.Image1.picture().Handle(), program.main().PictureClip1.picture().Handle());
}

TEST(Viewer, HideOrACloseRequestKeepsTheModeAndEnterPressesHide) {
    const QImage picture = patternImage(640, 480);
    TestProgram program(&picture);
    FrmView& view = program.view();
    program.main().mnuFileViewPic_Click();
    waitUntilActive(view);
    ASSERT_TRUE(view.Visible());
    EXPECT_EQ(view.Width(), 4890);  // the thumbnail layout ran on activation
    static_cast<QCheckBox&>(view.chkThumb.widget()).click();
    EXPECT_EQ(view.Width(), 9900);
    // Return is sent to the check box, not to Hide, to show that the window's default button
    // answers it.
    view.chkThumb.widget().setFocus();
    pressKey(view.chkThumb.widget(), Qt::Key_Return);
    EXPECT_FALSE(view.Visible());
    view.setWidth(5000);       // so that the next layout shows
    activate(program.main());  // where the command is chosen
    program.main().mnuFileViewPic_Click();
    waitUntilActive(view);
    // Hiding kept the full-size mode, and showing the window laid it out again: 5000 went back to
    // 9900.
    EXPECT_EQ(view.chkThumb.Value().value(), 0);
    EXPECT_EQ(view.Width(), 9900);
    pressKey(view.cmdhide.widget(), Qt::Key_Enter);  // the focus on Hide itself
    EXPECT_FALSE(view.Visible());
    // A window manager may draw a close button all the same: it hides too.
    program.main().mnuFileViewPic_Click();
    // Shown again right after it hid, it is not made active on the offscreen platform.
    waitFor([&] { return view.window().isVisible(); }, "the viewer's showing");
    ASSERT_TRUE(view.Visible());
    view.window().close();
    EXPECT_FALSE(view.Visible());
    // The close request hid the same window instead of replacing it, so references to it stay
    // valid.
    EXPECT_EQ(&program.view(), &view);
    EXPECT_EQ(view.chkThumb.Value().value(), 0);
}

TEST(Viewer, CountersFollowEverySlideHiddenOrShown) {
    const QImage picture = patternImage(400, 300);
    TestProgram program(&picture);
    FrmMain& main = program.main();
    FrmView& view = program.view();
    // Reads the captions afresh at each call, joined into one string so that a single comparison
    // covers all three.
    auto labels = [&] {
        return (view.lblmoves.Caption() + "|" + view.lblComputer.Caption() + "|" +
                view.lblplayer.Caption())
            .toStdString();
    };
    main.Picture1_Click(18);  // hidden viewer
    // The counters are kept up while the viewer is hidden, not just when it is shown.
    EXPECT_EQ(labels(), "Total Moves: 1|Computer: 0|Player: 1");
    main.mnuFileViewPic_Click();
    waitUntilActive(view);
    ASSERT_TRUE(view.Visible());
    main.mnuFileShuffle_Click();
    program.random.tiles = {13};  // beside the gap, which tile 18 left
    // Fired by hand, so exactly one shuffle step runs and no real time passes.
    main.Timer2.fire();
    EXPECT_EQ(labels(), "Total Moves: 2|Computer: 1|Player: 1");
    main.Picture1_Click(12);  // a player's slide during the shuffle counts to the computer
    EXPECT_EQ(labels(), "Total Moves: 3|Computer: 2|Player: 1");
    main.mnuFileSolve_Click();
    main.Timer1.fire();
    // One step of solving takes a slide back: the total falls from 3 to 2 and the computer's count
    // from 2 to 1, while the player's stays.
    EXPECT_EQ(labels(), "Total Moves: 2|Computer: 1|Player: 1");
    main.mnuFileView_Click();
    EXPECT_EQ(labels(), "Total Moves: 0|Computer: 0|Player: 0");
}
