// SPDX-License-Identifier: GPL-2.0-or-later
// The window tests run on Qt's offscreen platform, each
// process in a program folder of its own so that tests can run side by side, on
// the screens of screens.json: a large one that every test picture fits, where
// windows open, and beside it a laptop's, a small one, a 4K and an 8K screen, and a
// sharp one of two device pixels to the pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "platform/files/file_system.h"
#include "platform/forms/controls.h"
#include "platform/forms/translations.h"
#include "platform/picture/picture_loader.h"

int main(int argc, char** argv) {
    // run-on-wayland.sh runs some of them on a Wayland compositor instead.
    if (qEnvironmentVariableIsEmpty("PARQUO_WINDOW_TESTS_ON_WAYLAND"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" PARQUO_TEST_SCREENS);
    QApplication app(argc, argv);
    const QTemporaryDir programFolder;
    if (!programFolder.isValid()) qFatal("cannot make a program folder");
    platform::files::setProgramFolder(programFolder.path());
    platform::picture::PictureHelperSettings helper;  // the one built beside the program
    helper.program = QStringLiteral(PARQUO_PICTURE_HELPER);
    platform::picture::setPictureHelperSettings(helper);
    QApplication::setFont(platform::forms::designFont());
    // English, whatever the machine's language: the tests read the windows' texts.
    platform::forms::installTranslations(QLocale(QLocale::English),
                                         QStringLiteral(PARQUO_TRANSLATIONS_DIR));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
