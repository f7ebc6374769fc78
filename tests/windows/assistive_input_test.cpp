// SPDX-License-Identifier: GPL-2.0-or-later
// The input of assistive tools is held as the mouse's is: an action that comes while a
// picture decodes waits for the decode, then meets whatever window is modal by then; one
// on another window than the modal one is refused; reading is never held.
#include "platform/forms/assistive_input.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include "platform/forms/timer.h"
#include "platform/picture/picture_loader.h"
#include "platform/runtime_error.h"
#include "window_test_support.h"
#include "windows/about_window.h"
#include "windows/main_window.h"
#include "windows/viewer_window.h"

using platform::forms::InputHold;

namespace {

const QString kAction = QStringLiteral("org.a11y.atspi.Action");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

QAccessibleInterface* face(platform::forms::Control& control) {
    return QAccessible::queryAccessibleInterface(&control.widget());
}

// A press asked for over the bus, served as the bridge would serve it.
struct Press {
    QAccessibleInterface* target;
    int served = 0, refused = 0;
    bool heldWhenServed = false;
    void ask() {
        platform::forms::holdLikeInput(
            kAction, QStringLiteral("DoAction"), platform::forms::accessiblePath(target),
            [this] {
                ++served;
                heldWhenServed = InputHold::active();
                target->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            },
            [this] { ++refused; });
    }
};

// A decode that takes its time: the helper sleeps until it is given up.
constexpr int kSlowDecodeGivenUpMs = 300;

}  // namespace

TEST(AssistiveInput, AnActionDuringADecodeWaitsForItThenMeetsTheErrorBoxAsAClickWould) {
    const QImage picture = patternImage(400, 300);
    TestProgram program(&picture);
    activate(program.main());
    const float home = program.main().Picture1(19).Left();
    for (const bool errorBox : {false, true}) {
        SCOPED_TRACE(errorBox ? "the error box after the decode" : "no box after it");
        Press press{face(program.main().Picture1(19))};
        bool readDuringTheDecode = false;
        // Comes while the decode below runs, as a request from the bus does.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                readDuringTheDecode =
                    InputHold::active() &&
                    platform::forms::admit(kAccessible, QStringLiteral("GetRole"),
                                           platform::forms::accessiblePath(press.target)) ==
                        platform::forms::Admission::Now;
                press.ask();
            },
            Qt::QueuedConnection);
        const SleepingPictureHelper slow(kSlowDecodeGivenUpMs);
        MessageBoxAnswerer boxes;
        const QString file = QStringLiteral(PARQUO_TEST_JPEG);
        platform::forms::TimerSchedule timers;
        if (errorBox) {
            // As the chooser's preview does: the error box, inside the same handler.
            platform::forms::trapErrors([&] { platform::forms::LoadPicture(timers, file); });
            EXPECT_EQ(boxes.seen.size(), 1u);
            EXPECT_EQ(press.refused, 1) << "released while the error box was up";
            EXPECT_EQ(press.served, 0);
        } else {
            EXPECT_THROW(platform::forms::LoadPicture(timers, file), platform::RuntimeError);
            EXPECT_EQ(press.served, 0) << "served inside the handler that decodes";
            EXPECT_TRUE(spinUntil([&] { return press.served == 1; }));
            EXPECT_FALSE(press.heldWhenServed);
            EXPECT_EQ(press.refused, 0);
        }
        EXPECT_TRUE(readDuringTheDecode);
        spin(20);  // a quiet spell: nothing more comes of the press, served or refused
        EXPECT_EQ(press.served + press.refused, 1);
    }
    // Served once, after the decode without a box: the outside tile went home, once.
    EXPECT_EQ(program.main().Picture1(19).Left(), home - 1215);
}

TEST(AssistiveInput, WhileAModalWindowIsUpActionsOnOtherWindowsAreRefused) {
    const QImage picture = patternImage(400, 300);
    TestProgram program(&picture);
    activate(program.main());
    FrmMain& main = program.main();
    Press tile{face(main.Picture1(19))};
    Press ok{face(program.forms.frmAbout().cmdOK)};
    bool aboutWasUp = false;
    whenModal([&] {
        aboutWasUp = program.forms.frmAbout().isModalShowing();
        tile.ask();
        ok.ask();  // in the modal window itself: served, and it closes the box
    });
    main.mnuHelpAbout_Click();
    EXPECT_TRUE(aboutWasUp);
    EXPECT_EQ(tile.refused, 1);
    EXPECT_EQ(tile.served, 0);
    EXPECT_EQ(main.board.MoveCount().value(), 0);
    EXPECT_EQ(ok.served, 1);
    EXPECT_TRUE(spinUntil([&] { return !program.forms.frmAbout().Visible(); }));

    // No modal window: the tile's action is served.
    tile.ask();
    EXPECT_EQ(tile.served, 1);
    EXPECT_EQ(main.board.MoveCount().value(), 1);
}

// Qt presses a button for an accessibility tool a moment after it is asked: a press
// that falls inside a decode waits for it, so no handler runs in the middle of another.
TEST(AssistiveInput, AButtonPressedDuringADecodeClicksAfterIt) {
    const QImage picture = patternImage(400, 300);
    TestProgram program(&picture);
    FrmView& view = program.view();
    program.main().mnuFileViewPic_Click();
    bool clickedInside = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            view.cmdhide.click();
            clickedInside = !view.Visible();
        },
        Qt::QueuedConnection);
    {
        const SleepingPictureHelper slow(kSlowDecodeGivenUpMs);
        EXPECT_THROW(
            platform::forms::LoadPicture(program.forms.timers, QStringLiteral(PARQUO_TEST_JPEG)),
            platform::RuntimeError);
    }
    EXPECT_FALSE(clickedInside);
    EXPECT_TRUE(view.Visible());
    EXPECT_TRUE(spinUntil([&] { return !view.Visible(); }));
}
