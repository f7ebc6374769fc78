// SPDX-License-Identifier: GPL-2.0-or-later
// Windows of the form runtime. Each window exists once: touching it loads it,
// hidden (FormSlot); Show modal waits in a nested loop until the window is
// hidden or unloaded while timers keep ticking; Hide keeps all state; the close
// box unloads it and the next touch loads it afresh.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/message_box.h"
#include "platform/forms/screen_room.h"
#include "platform/forms/trap_errors.h"

class QEventLoop;
class QMenu;
class QAction;

namespace platform::forms {

class CommandButton;
class Timer;
class TimerSchedule;

enum class BorderStyle {
    Sizable,           // resizable, with close box, minimize and maximize
    FixedNoControlBox  // fixed single border, no title-bar buttons, no system menu
};

class FormWindow;

class Form {
public:
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    QString Caption() const;
    void setCaption(const QString& caption);

    // Outer size in twips, frame and menu bar included; read back as written,
    // unless the least size below made the window larger.
    float Width() const;
    float Height() const;
    void setWidth(float twips);
    void setHeight(float twips);
    // The window inside its frame, menu bar included, is never smaller than this
    // (pixels), whatever Width and Height say; the frame is added once it is known.
    void setLeastSize(QSize pixels);

    void Show();
    void ShowModal();
    // Brings the window on screen whole as it now stands, menu bar included: what the
    // window system has sent meanwhile (a closed window's expose, a new size) is
    // handled, with no timer tick and no user input in between, then every part of
    // it is drawn. Nothing when it is hidden.
    void drawWhole(TimerSchedule& timers);
    void Hide();
    bool Visible() const;
    bool isModalShowing() const { return modalLoop_ != nullptr; }

    // The room the window has on the screen it is on: the screen's available
    // area, and the frame and menu bar as far as they are known yet.
    ScreenRoom screenRoom() const;
    // The device pixels per logical pixel of the screen the window is on.
    double devicePixelRatio() const;

    QWidget& client() const { return *client_; }
    QMainWindow& window() const;

    void setDefaultButton(CommandButton* button) { defaultButton_ = button; }
    CommandButton* defaultButton() const { return defaultButton_; }

    // Events of the window; the runtime calls them. After an error in Form_Activate
    // (shown in the error box) the form's Activate runs again only once another
    // form has been activated.
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Unload() {}
    // The window has moved to another screen.
    virtual void Form_ScreenChange() {}
    // Runs just before the hidden window shows: work its hidden life never needs.
    virtual void beforeShow() {}

    // What the close box does; set by the window's slot.
    std::function<void()> closeBoxAction;
    // The window this one belongs to, as a dialog does: it is shown over its owner,
    // shares its owner's taskbar entry and is minimised with it. Taken when this
    // window shows, once its owner has been shown: the owner is touched only then.
    void setOwner(std::function<Form&()> owner) { owner_ = std::move(owner); }
    // Stops every timer of the window and hides it, ending a modal display.
    void tearDown();

protected:
    Form(BorderStyle border, float clientWidthTwips, float clientHeightTwips);

    QMenu* addMenu(const QString& caption);
    // Opens the menu bar's first menu to the keyboard, as F10 does on the desktop.
    void openMenuBar();
    QAction* addMenuEntry(QMenu* menu, const QString& caption, std::function<void()> onClick);
    void addSeparator(QMenu* menu);
    // The window's timers, which unloading stops.
    void adopt(Timer& timer) { timers_.push_back(&timer); }

private:
    friend class FormWindow;
    void applySize();
    void takeOwner();
    QSize frameExtra() const;
    void activated();
    // Sizes the window again when its frame turns out other than it was sized for.
    void frameKnown();
    void closeRequested();

    QPointer<FormWindow> window_;
    QWidget* client_;
    BorderStyle border_;
    float designWidth_;
    float designHeight_;
    float width_ = -1;  // < 0 until written
    float height_ = -1;
    QSize least_;
    bool sized_ = false;
    QSize appliedExtra_;
    QEventLoop* modalLoop_ = nullptr;
    CommandButton* defaultButton_ = nullptr;
    std::vector<Timer*> timers_;
    std::function<Form&()> owner_;
};

// Enter on this widget is its own: it does not press the window's default button.
void takeEnterItself(QWidget& widget);

// Creates a window on first touch and runs its Load; unload() discards it.
template <typename F>
class FormSlot {
public:
    using Factory = std::function<std::unique_ptr<F>()>;
    explicit FormSlot(Factory make) : make_(std::move(make)) {}

    F& operator()() {
        if (!form_) {
            unloaded_.reset();
            form_ = make_();
            form_->closeBoxAction = [this] { unload(); };
            trapErrors([this] { form_->Form_Load(); });
        }
        return *form_;
    }
    bool loaded() const { return form_ != nullptr; }

    // The window's Unload runs, its timers stop, it disappears; it is deleted
    // at the next load, once no handler of it is running any more.
    void unload() {
        if (!form_) return;
        trapErrors([this] { form_->Form_Unload(); });
        form_->tearDown();
        unloaded_ = std::move(form_);
    }

private:
    Factory make_;
    std::unique_ptr<F> form_;
    std::unique_ptr<F> unloaded_;
};

// Ends the program at once: no further event runs, not even Unload.
[[noreturn]] void End();

}  // namespace platform::forms
