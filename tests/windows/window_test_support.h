// SPDX-License-Identifier: GPL-2.0-or-later
// Support for the window tests: a running application on the offscreen
// platform, message boxes answered through the real widget, and pictures
// written to disk for the program to load.
#pragma once

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/random_source.h"
#include "tests/support/scripted_random.h"
#include "windows/program_windows.h"

// Texts in test failures, as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

class FrmMain;
class FrmPath;
class FrmView;
class QScreen;

// Every message box shown while it lives is answered with `button`; their
// texts and titles are kept in order.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(QMessageBox::StandardButton button = QMessageBox::Ok);
    ~MessageBoxAnswerer();
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
        int width;            // in pixels, as shown
        bool buttonIcons;     // whether any button carries an icon
        QStringList buttons;  // their captions, in order
        QWidget* owner;       // the window it belongs to
    };
    std::vector<Seen> seen;

private:
    void poll();
    QMessageBox::StandardButton button_;
    std::unique_ptr<QObject> context_;
};

// Runs `action` from inside the next nested event loop (a modal window).
void whenModal(std::function<void()> action);

// Lets queued events and due timers run for `ms` milliseconds.
void spin(int ms = 0);
// Lets them run until `done` holds, for at most `timeoutMs`; whether it held.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 10000);
// The same, failing the test with "`what` did not happen" when `done` never held.
bool waitFor(const std::function<bool()>& done, const char* what, int timeoutMs = 10000);
// Asks for a paint of `widget` and of every widget in it and waits until they are drawn,
// so that every paint asked for before is done too; fails the test when nothing is drawn
// (a window never shown).
void waitUntilPainted(QWidget& widget);

// A picture of the given size in which every pixel tells where it is.
QImage patternImage(int width, int height);
// Writes `image` to `path`; the format follows the suffix.
void writePicture(const QString& path, const QImage& image);

// The program folder (this test process's own) with or without the default
// picture; removes it again when done.
class DefaultPicture {
public:
    explicit DefaultPicture(const QImage* image);
    ~DefaultPicture();
    QString path() const { return path_; }

private:
    QString path_;
};

// While it lives, every picture file is "decoded" by the fake helper, which sleeps until
// `timeoutMilliseconds` gives it up, or until useBuiltHelper(); afterwards the built one.
class SleepingPictureHelper {
public:
    explicit SleepingPictureHelper(int timeoutMilliseconds);
    ~SleepingPictureHelper();
    SleepingPictureHelper(const SleepingPictureHelper&) = delete;
    SleepingPictureHelper& operator=(const SleepingPictureHelper&) = delete;
    // Pictures decode for real again from now on.
    static void useBuiltHelper();
};

// The shuffle's random source in tests: the same series on every run, with
// tile indexes queued in `tiles` drawn first (on a board of `boardTiles`).
using TestRandom = ScriptedRandom;

// The program started as main() does, with TestRandom as its random source.
struct TestProgram {
    explicit TestProgram(const QImage* picture);
    DefaultPicture defaultPicture;
    Forms forms;
    TestRandom& random;
    FrmMain& main();
    FrmView& view();
    FrmPath& chooser();
    platform::forms::PictureBox& tile(int index);
    // Sets the board size on the chooser's scroll bars and lays the board out.
    void resize(int columns, int rows);
    // A shuffle that makes one slide, of `tile` (which borders the gap), and ends.
    void shuffleOnce(int tile);
};

// The test screen of that name (screens.json); fails the test when there is none.
QScreen* screenNamed(const QString& name);

// Shows the window and lets it become the active one. (The offscreen platform
// activates a window that is shown again only after another one was active.)
void activate(platform::forms::Form& form);
// Waits until a window just shown is the active one and its Activate has run; fails the
// test when it does not become active.
void waitUntilActive(platform::forms::Form& form);

// Sends a key press and release to the widget, as the keyboard would; `text`
// is what the key types, if anything.
void pressKey(QWidget& widget, int key, const QString& text = {});
