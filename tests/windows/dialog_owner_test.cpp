// SPDX-License-Identifier: GPL-2.0-or-later
// The chooser, the viewer, the About box and every message box belong to the
// main window: the window system keeps them over it and minimises them with it.
#include <gtest/gtest.h>

#include <QWindow>

#include "window_test_support.h"
#include "windows/about_window.h"
#include "windows/chooser_window.h"
#include "windows/main_window.h"
#include "windows/viewer_window.h"

namespace {

// Whether `form`'s window is a window of its own that belongs to `owner`'s.
void expectOwnedBy(platform::forms::Form& form, QWidget& owner) {
    // A widget can have a parent and still be a window of its own, so both facts are checked.
    EXPECT_TRUE(form.window().isWindow());
    EXPECT_EQ(form.window().parentWidget(), &owner);
    // The handle is null until the native window exists. A failed ASSERT returns from this helper
    // only, before the next line dereferences it; the calling test goes on.
    ASSERT_NE(form.window().windowHandle(), nullptr);
    EXPECT_EQ(form.window().windowHandle()->transientParent(), owner.windowHandle());
}

TEST(Dialogs, TheChooserTheViewerAndTheAboutBoxBelongToTheMainWindow) {
    const QImage picture = patternImage(400, 300);
    TestProgram program(&picture);
    FrmMain& main = program.main();
    activate(main);
    EXPECT_EQ(main.window().parentWidget(), nullptr);
    // Set as the callback's last step: if no modal window came up, its expectations would be
    // skipped unnoticed.
    bool checked = false;
    // Queued before the menu call, which does not return until the callback has closed the
    // chooser.
    whenModal([&] {
        expectOwnedBy(program.chooser(), main.window());
        program.chooser().cmdCancel_Click();
        checked = true;
    });
    main.mnuFileChoose_Click();
    EXPECT_TRUE(checked);
    main.mnuFileViewPic_Click();
    expectOwnedBy(program.view(), main.window());
    // Cleared so that the chooser's pass cannot count for the About box.
    checked = false;
    whenModal([&] {
        expectOwnedBy(program.forms.frmAbout(), main.window());
        program.forms.frmAbout().cmdOK_Click();
        checked = true;
    });
    main.mnuHelpAbout_Click();
    EXPECT_TRUE(checked);
}

TEST(Dialogs, AMessageBoxBelongsToTheWindowItIsAskedFrom) {
    const QImage picture = patternImage(400, 300);
    TestProgram program(&picture);
    FrmMain& main = program.main();
    activate(main);
    {
        // The inner block ends this answerer before the one for the error box is made; No keeps
        // the program running.
        MessageBoxAnswerer question(QMessageBox::No);
        main.mnuFileExit_Click();
        ASSERT_EQ(question.seen.size(), 1u);
        EXPECT_EQ(question.seen[0].owner, &main.window());
    }
    MessageBoxAnswerer error(QMessageBox::Ok);
    whenModal([&] {
        program.chooser().cmdOK_Click();  // no picture chosen: the error box
        // The chooser stays open after the error, so Cancel has to end the modal wait.
        program.chooser().cmdCancel_Click();
    });
    main.mnuFileChoose_Click();
    ASSERT_EQ(error.seen.size(), 1u);
    EXPECT_EQ(error.seen[0].owner, &program.chooser().window());
}

TEST(Dialogs, ShowBringsBackAMinimisedWindow) {
    const QImage picture = patternImage(400, 300);
    TestProgram program(&picture);
    activate(program.main());
    program.main().mnuFileViewPic_Click();
    QWidget& viewer = program.view().window();
    viewer.setWindowState(viewer.windowState() | Qt::WindowMinimized);
    // Without this, a minimise that never took effect would let the final checks pass.
    ASSERT_TRUE(viewer.isMinimized());
    program.main().mnuFileViewPic_Click();
    // The telling check: Qt counts a minimised window as visible too.
    EXPECT_FALSE(viewer.isMinimized());
    EXPECT_TRUE(viewer.isVisible());
}

}  // namespace
