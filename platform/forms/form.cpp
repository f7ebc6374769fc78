// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/forms/controls.h"
#include "platform/forms/timer.h"
#include "platform/forms/trap_errors.h"
#include "platform/forms/twips.h"

namespace platform::forms {

// The top-level widget of a form: it passes activation, the close box and the
// Enter key on to its form.
class FormWindow : public QMainWindow {
public:
    explicit FormWindow(Form& form) : form_(form) {}

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowActivate) form_.activated();
        const bool result = QMainWindow::event(e);
        // The frame's size comes once the window is up (with a Wayland compositor's
        // decorations, before its first paint and maybe with no activation at all):
        // its outer size then holds it.
        if (e->type() == QEvent::UpdateRequest || e->type() == QEvent::Move ||
            e->type() == QEvent::Resize)
            form_.frameKnown();
        if (e->type() == QEvent::ScreenChangeInternal)
            trapErrors([this] { form_.Form_ScreenChange(); });
        return result;
    }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        form_.closeRequested();
    }
    void showEvent(QShowEvent* e) override {
        QMainWindow::showEvent(e);
        form_.applySize();
    }

private:
    Form& form_;
};

namespace {

constexpr char kTakesEnter[] = "parquoTakesEnter";

// Enter presses the default button of the active window, wherever the focus is
// in it, unless the focus is on another button, which Enter then presses, or on
// a control that takes Enter itself.
class DefaultButtonFilter : public QObject {
public:
    static void install() {
        static DefaultButtonFilter* filter = nullptr;
        if (filter || !qApp) return;
        filter = new DefaultButtonFilter;
        qApp->installEventFilter(filter);
    }
    static std::vector<Form*>& forms() {
        static std::vector<Form*> all;
        return all;
    }

protected:
    bool eventFilter(QObject* target, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        auto* widget = qobject_cast<QWidget*>(target);
        if (!widget || widget->property(kTakesEnter).toBool()) return false;
        for (Form* form : forms()) {
            if (&form->window() != widget->window()) continue;
            // The buttons are not auto-default, so a focused one is pressed here;
            // left alone, the key would reach the window and press the default.
            if (auto* button = qobject_cast<QPushButton*>(widget)) {
                button->click();
                return true;
            }
            if (form->defaultButton()) {
                form->defaultButton()->click();
                return true;
            }
        }
        return false;
    }
};

// The form whose Activate raised an error, until another form is activated. Closing
// the error box hands the activation back to that form (as often as the window
// system likes); running Activate again then would raise the same error box for ever.
Form*& formWithFailedActivate() {
    static Form* form = nullptr;
    return form;
}

}  // namespace

void takeEnterItself(QWidget& widget) {
    widget.setProperty(kTakesEnter, true);
}

Form::Form(BorderStyle border, float clientWidthTwips, float clientHeightTwips)
    : window_(new FormWindow(*this)),
      client_(new QWidget),
      border_(border),
      designWidth_(clientWidthTwips),
      designHeight_(clientHeightTwips) {
    window_->setCentralWidget(client_);
    client_->setAutoFillBackground(true);
    // Set on the client area, the font wins over the application's font and over
    // a theme's fonts for buttons, check boxes and labels: the layout is fixed.
    client_->setFont(designFont());
    if (border == BorderStyle::FixedNoControlBox) {
        window_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }
    DefaultButtonFilter::install();
    DefaultButtonFilter::forms().push_back(this);
}

Form::~Form() {
    if (formWithFailedActivate() == this) formWithFailedActivate() = nullptr;
    auto& forms = DefaultButtonFilter::forms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    delete window_.data();
}

QMainWindow& Form::window() const {
    return *window_;
}

QString Form::Caption() const {
    return window_->windowTitle();
}
void Form::setCaption(const QString& caption) {
    window_->setWindowTitle(caption);
    window_->setAccessibleName(caption);
}

QSize Form::frameExtra() const {
    if (!window_->isVisible()) return {0, 0};
    return window_->frameGeometry().size() - window_->size();
}

ScreenRoom Form::screenRoom() const {
    const QScreen* screen = window_->screen();
    const QWidget* menu = window_->menuWidget();
    // Without any screen only the window's own limits apply.
    const QSize available =
        screen ? screen->availableGeometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A menu bar's size hint is one line that holds all its menus.
    const QSize bar = menu ? menu->sizeHint() : QSize(0, 0);
    return {available, frameExtra(), bar.height(), bar.width()};
}

double Form::devicePixelRatio() const {
    return window_->devicePixelRatioF();
}

float Form::Width() const {
    if (width_ < 0) return pixelsToTwips(window_->frameGeometry().width());
    if (least_.width() + appliedExtra_.width() <= twipsToPixels(width_)) return width_;
    return pixelsToTwips(least_.width() + appliedExtra_.width());
}
float Form::Height() const {
    if (height_ < 0) return pixelsToTwips(window_->frameGeometry().height());
    if (least_.height() + appliedExtra_.height() <= twipsToPixels(height_)) return height_;
    return pixelsToTwips(least_.height() + appliedExtra_.height());
}

void Form::setLeastSize(QSize pixels) {
    least_ = pixels;
    applySize();
}

void Form::setWidth(float twips) {
    width_ = twips;
    applySize();
}
void Form::setHeight(float twips) {
    height_ = twips;
    applySize();
}

// The design gives the client area; the menu bar and the frame come on top.
void Form::applySize() {
    const int menu = window_->menuWidget() ? window_->menuWidget()->sizeHint().height() : 0;
    const QSize extra = frameExtra();
    appliedExtra_ = extra;
    const int w = width_ >= 0 ? twipsToPixels(width_) - extra.width() : twipsToPixels(designWidth_);
    const int h = height_ >= 0 ? twipsToPixels(height_) - extra.height()
                               : twipsToPixels(designHeight_) + menu;
    const QSize size(std::max({w, least_.width(), 1}), std::max({h, least_.height(), 1}));
    if (border_ == BorderStyle::FixedNoControlBox) {
        window_->setFixedSize(size);
    } else {
        window_->resize(size);
    }
    sized_ = true;
}

void Form::Show() {
    takeOwner();
    if (!window_->isVisible()) beforeShow();
    if (!sized_) applySize();
    // Shown again while minimised (alone or with its owner), it comes back.
    if (window_->isMinimized())
        window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void Form::ShowModal() {
    if (modalLoop_) return;  // already shown modally: nothing more to wait for
    window_->setWindowModality(Qt::ApplicationModal);
    Show();
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec();
    modalLoop_ = nullptr;
    if (window_) window_->setWindowModality(Qt::NonModal);
}

void Form::drawWhole(TimerSchedule& timers) {
    if (!window_->isVisible()) return;
    const TickHold hold(timers);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers);
    window_->repaint();
}

// A window with a parent widget is a dialog of its parent's window: the window
// system keeps it over its owner (WM_TRANSIENT_FOR on X11, a child surface on
// Wayland). The border's buttons stay as designed. An owner that has never
// been shown is left alone: making its window for the dialog would put it on a
// screen of the window system's choice.
void Form::takeOwner() {
    if (!owner_ || window_->parentWidget()) return;
    QMainWindow& owner = owner_().window();
    if (!owner.windowHandle()) return;
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (border_ == BorderStyle::Sizable) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    }
    const QSize size = window_->size();
    window_->setParent(&owner, flags);
    window_->resize(size);
}

void Form::Hide() {
    window_->hide();
    if (modalLoop_) modalLoop_->quit();
}

bool Form::Visible() const {
    return window_->isVisible();
}

void Form::tearDown() {
    for (Timer* timer : timers_) timer->setEnabled(false);
    Hide();
}

void Form::frameKnown() {
    if (sized_ && frameExtra() != appliedExtra_) applySize();
}

void Form::activated() {
    // A window manager tells the frame's size only once the window is up.
    frameKnown();
    if (formWithFailedActivate() == this) return;
    formWithFailedActivate() = nullptr;
    try {
        Form_Activate();
    } catch (const std::exception& error) {
        formWithFailedActivate() = this;
        showErrorBox(describe(error));
    }
}

void Form::closeRequested() {
    // A window without a close box may still get one from the window manager
    // (or Alt+F4): closing it then only hides it, with all its state kept.
    if (border_ == BorderStyle::FixedNoControlBox) {
        Hide();
        return;
    }
    if (closeBoxAction) closeBoxAction();
}

QMenu* Form::addMenu(const QString& caption) {
    QMenu* menu = window_->menuBar()->addMenu(caption);
    menu->setAccessibleName(caption);
    return menu;
}

void Form::openMenuBar() {
    QMenuBar* bar = window_->menuBar();
    if (bar->actions().isEmpty()) return;
    QAction* first = bar->actions().first();
    bar->setActiveAction(first);
    // Its first entry highlighted, as when the menu is opened from the keyboard: the
    // menu's own Down key, once it is up.
    if (QMenu* menu = first->menu()) {
        QCoreApplication::postEvent(menu,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    }
}

QAction* Form::addMenuEntry(QMenu* menu, const QString& caption, std::function<void()> onClick) {
    QAction* action = menu->addAction(caption);
    QObject::connect(action, &QAction::triggered,
                     [handler = std::move(onClick)] { trapErrors(handler); });
    return action;
}

void Form::addSeparator(QMenu* menu) {
    menu->addSeparator();
}

void End() {
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace platform::forms
