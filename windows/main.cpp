// SPDX-License-Identifier: GPL-2.0-or-later
// Parquo: a sliding picture puzzle.
#include <QApplication>

#include "platform/forms/assistive_input.h"
#include "platform/forms/controls.h"
#include "platform/forms/icons.h"
#include "platform/forms/translations.h"
#include "windows/command_line.h"
#include "windows/main_window.h"
#include "windows/program_windows.h"

int main(int argc, char* argv[]) {
    // Before the application: answering --help needs no display.
    if (const std::optional<int> answered = answerCommandLine(argc, argv, stdout)) return *answered;
    QApplication app(argc, argv);
    platform::forms::installTranslations(QLocale::system());
    platform::forms::holdAssistiveInput();
    QApplication::setApplicationName(QStringLiteral("Parquo"));  // also the window class
    QApplication::setDesktopFileName(QStringLiteral(PARQUO_APP_ID));
    QApplication::setWindowIcon(
        platform::forms::iconFromFile(QStringLiteral(":/assets/parquo.ico")));
    QApplication::setFont(platform::forms::designFont());  // also the message boxes' font
    Forms forms;
    forms.frmMain().Show();
    return QApplication::exec();
}
