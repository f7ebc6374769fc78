// SPDX-License-Identifier: GPL-2.0-or-later
#include "window_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "platform/files/file_system.h"
#include "platform/picture/picture_loader.h"
#include "windows/chooser_window.h"
#include "windows/main_window.h"
#include "windows/viewer_window.h"

// The first poll runs at once and each poll arms the next, so an answerer works from its
// construction on.
MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton button)
    : button_(button), context_(std::make_unique<QObject>()) {
    poll();
}

// Destroying context_ cancels the pending poll, so no timer calls into an answerer that is gone.
MessageBoxAnswerer::~MessageBoxAnswerer() = default;

// Runs from a timer, which also fires inside a message box's own event loop. That is how a box is
// answered while the code that opened it is still waiting.
void MessageBoxAnswerer::poll() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible() || box->property("answered").toBool()) continue;
        // Marks the box before its click is delivered, since a later poll may still find it open
        // and would record it twice.
        box->setProperty("answered", true);
        bool buttonIcons = false;
        QStringList buttons;
        for (QAbstractButton* button : box->buttons()) {
            buttonIcons |= !button->icon().isNull();
            buttons << button->text();
        }
        seen.push_back({box->windowTitle(), box->text(), box->icon(),
                        box->standardButton(box->defaultButton()), box->width(), buttonIcons,
                        buttons, box->parentWidget()});
        // A box without the wanted button is recorded but stays open.
        if (QAbstractButton* target = box->button(button_)) {
            // The click is queued, so this poll finishes and arms the next one before anything the
            // click sets off. With the button as context, the click is dropped if the box goes
            // first.
            QTimer::singleShot(0, target, [target] { target->click(); });
        }
    }
    QTimer::singleShot(5, context_.get(), [this] { poll(); });
}

// Call it just before opening the modal window. Any event loop that runs in between would take the
// action early.
void whenModal(std::function<void()> action) {
    QTimer::singleShot(0, qApp, [action = std::move(action)] { action(); });
}

void spin(int ms) {
    QElapsedTimer clock;
    clock.start();
    // The body comes before the test, so spin(0) still handles one round of events.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (clock.elapsed() < ms);
}

bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock: one that already holds needs no events, and one
    // met by a slow last round still counts.
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool waitFor(const std::function<bool()>& done, const char* what, int timeoutMs) {
    const bool held = spinUntil(done, timeoutMs);
    // Does not end the test. A caller that cannot go on has to look at the result.
    if (!held) ADD_FAILURE() << what << " did not happen within " << timeoutMs << " ms";
    return held;
}

namespace {
// Sees the paints of a widget and of the widgets in it (a window's own paint is left out
// where its controls cover it).
class PaintWatch : public QObject {
public:
    // A filter on the application sees the events of every widget, so the children need no filters
    // of their own.
    explicit PaintWatch(QWidget& widget) : widget_(widget) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool painted = false;

protected:
    // Sees the event before the widget does and returns false, so the paint still takes place.
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::Paint && target->isWidgetType()) {
            auto* painting = static_cast<QWidget*>(target);
            painted |= painting == &widget_ || widget_.isAncestorOf(painting);
        }
        return false;
    }

private:
    QWidget& widget_;
};
}  // namespace

void waitUntilPainted(QWidget& widget) {
    PaintWatch watch(widget);
    widget.update();
    // The children are asked too, because a window covered by its controls may get no paint of its
    // own.
    for (QWidget* inside : widget.findChildren<QWidget*>()) inside->update();
    waitFor([&] { return watch.painted; }, "the paint asked for");
}

// Red is the column and green the row, both modulo 256, and blue counts blocks of 256 columns in
// steps of 64. Pixel (300, 10) is (44, 10, 64). The colours repeat after 1024 columns and after
// 256 rows.
QImage patternImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 64));
    }
    return image;
}

void writePicture(const QString& path, const QImage& image) {
    if (!image.save(path)) qFatal("cannot write %s", qPrintable(path));
}

DefaultPicture::DefaultPicture(const QImage* image)
    : path_(platform::files::joinPath(platform::files::programFolder(), "leopard.jpg")) {
    // Clears a leftover file first, so that a null image means there is no default picture.
    QFile::remove(path_);
    if (image) image->save(path_, "BMP");  // a BMP under the JPEG name: decided by content
}

DefaultPicture::~DefaultPicture() {
    QFile::remove(path_);
}

SleepingPictureHelper::SleepingPictureHelper(int timeoutMilliseconds) {
    platform::picture::PictureHelperSettings sleeping;
    sleeping.program = QStringLiteral(PARQUO_FAKE_PICTURE_HELPER);
    sleeping.timeoutMilliseconds = timeoutMilliseconds;
    sleeping.environment = {QStringLiteral("PARQUO_FAKE_HELPER_MODE=sleep")};
    platform::picture::setPictureHelperSettings(sleeping);
}

// Goes back to the built helper, not to whatever was set before.
SleepingPictureHelper::~SleepingPictureHelper() {
    useBuiltHelper();
}

void SleepingPictureHelper::useBuiltHelper() {
    // A fresh settings object, so the short timeout and the sleep mode go away together with the
    // fake program.
    platform::picture::PictureHelperSettings built;
    built.program = QStringLiteral(PARQUO_PICTURE_HELPER);
    platform::picture::setPictureHelperSettings(built);
}

namespace {
// `forms` takes ownership. The reference stays good because moving the pointer does not move the
// object, as long as forms.random is not replaced.
TestRandom& installTestRandom(Forms& forms) {
    auto random = std::make_unique<TestRandom>();
    TestRandom& kept = *random;
    forms.random = std::move(random);
    return kept;
}
}  // namespace

// Members are made in the order of their declaration: the picture is on disk before the forms
// exist, and the random source is in place before the main window is asked for.
TestProgram::TestProgram(const QImage* picture)
    : defaultPicture(picture), random(installTestRandom(forms)) {
    forms.timers.setPaced(false);  // slides at once, unless a test paces them
    forms.frmMain();
}
FrmMain& TestProgram::main() {
    return forms.frmMain();
}
FrmView& TestProgram::view() {
    return forms.frmView();
}
FrmPath& TestProgram::chooser() {
    return forms.frmPath();
}
platform::forms::PictureBox& TestProgram::tile(int index) {
    return main().Picture1(index);
}
void TestProgram::resize(int columns, int rows) {
    chooser().scrWidth.setValue(columns);
    chooser().scrHeight.setValue(rows);
    // The random source must know the new board before Form_Load lays it out: 12 by 10 makes 120
    // tiles.
    random.boardTiles = columns * rows;
    main().Form_Load();
}

void TestProgram::shuffleOnce(int tile) {
    main().mnuFileShuffle_Click();
    // Queued after the shuffle has started, so this tile is still first in line when the timer
    // draws.
    random.tiles = {tile};
    main().Timer2.fire();
    // Skips the rest of the shuffle: with a budget of 50, the count becomes 49 and the next tick
    // ends it.
    main().board.MoveR = main().board.shuffleBudget().value() - 1;
    main().Timer2.fire();  // the budget spent: the shuffle ends
}

QScreen* screenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name) return screen;
    ADD_FAILURE() << "no test screen " << name.toStdString();
    // The failure is already reported, and the primary screen lets the caller go on with a valid
    // pointer.
    return QGuiApplication::primaryScreen();
}

void waitUntilActive(platform::forms::Form& form) {
    QWidget& window = form.window();
    waitFor([&] { return window.isActiveWindow(); },
            qPrintable(QStringLiteral("the activation of ") + window.windowTitle()), 5000);
    // One more round of events, for the form's Activate, which can come after the window counts as
    // active.
    spin(0);
}

void activate(platform::forms::Form& form) {
    form.Show();
    waitUntilActive(form);
}

// Sent straight to the widget, whether or not it has the focus, and handled before this returns. A
// key that the widget ignores goes on to its parents, which lets a window's default button answer
// Enter.
void pressKey(QWidget& widget, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
}
