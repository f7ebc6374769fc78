// SPDX-License-Identifier: GPL-2.0-or-later
// The built program, started from a program folder of its own with a default
// picture chosen by the test, a home folder of its own, and the X display.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "tests/e2e/desktop.h"
#include "tests/e2e/display_connection.h"
#include "tests/e2e/tile_pictures.h"

namespace e2e {

// An entry of the main window's menu bar: which menu, which place in it
// (separators not counted).
struct MenuEntry {
    int menu;
    int entry;
};
inline constexpr MenuEntry kChoosePicture{0, 0};
inline constexpr MenuEntry kViewPicture{0, 1};
inline constexpr MenuEntry kExit{0, 5};
inline constexpr MenuEntry kAbout{1, 1};

class ProgramUnderTest {
public:
    ProgramUnderTest();
    ~ProgramUnderTest();

    // The program folder and the home folder; fill them before start().
    QString programFolder() const { return root_.filePath(QStringLiteral("program")); }
    QString homeFolder() const { return root_.filePath(QStringLiteral("home")); }
    // Writes `picture` as the default picture, leopard.jpg (at full quality, so
    // flat colours stay flat).
    void setDefaultPicture(const QImage& picture);
    // Sets a variable of the program's environment; call before start().
    void setEnvironment(const QString& name, const QString& value) { extra_.insert(name, value); }

    // Starts the program and waits until its main window is on screen.
    void start();
    WindowId mainWindow() const { return mainWindow_; }
    // Clicks the menu open and the entry.
    void choose(MenuEntry entry) const { chooseMenuEntry(mainWindow_, entry.menu, entry.entry); }
    // The main window's client area: below the menu bar.
    QImage client(const QImage& screen) const;
    QPoint clientOrigin() const;

    bool running() const { return process_.state() != QProcess::NotRunning; }
    // True when the program ended by itself within the time, with exit code 0.
    bool endsNormally(Millis timeout = Millis(10000));

private:
    DisplayConnection display_;  // opened before the program starts, closed after it ends
    QTemporaryDir root_;
    QProcess process_;
    QProcessEnvironment extra_;
    WindowId mainWindow_ = 0;
    int menuBarHeight_ = 0;
};

// A test of the running program: skipped when there is no X display to drive,
// else the program is started on the default picture kStartUpPicture.
class EndToEndTest : public testing::Test {
protected:
    void SetUp() override;
    // What the program folder and the home folder hold before the start.
    virtual void prepare() { program.setDefaultPicture(kStartUpPicture.image()); }

    // Clicks the middle of the cell (column, row) of the main window's board.
    void clickCell(const BoardLayout& layout, int column, int row);
    // Waits until the board shows `layout`; what differs at the last look when it does not.
    std::vector<std::string> waitForBoard(const BoardLayout& layout, const QString& shot);

    ProgramUnderTest program;
};

}  // namespace e2e
