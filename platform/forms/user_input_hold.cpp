// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/user_input_hold.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace platform::forms {
namespace {

// Catches user input for the whole application while a hold object lives: events of the types
// listed here are cloned into a queue and swallowed, and the destructor posts them back in order
// of arrival. Other events, such as paints and timers, pass through. Until the first input that
// supersedes the wait, the widget each held event would reach is worked out and put to the
// caller's predicate.
bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
            return true;
        default:
            return false;
    }
}

// The widget an event would reach: a window passes keys to its focus and the mouse to
// the widget under it.
const QWidget* targetOf(QObject* receiver, const QEvent& event) {
    if (auto* widget = qobject_cast<QWidget*>(receiver)) return widget;
    auto* window = qobject_cast<QWindow*>(receiver);
    if (window == nullptr) return nullptr;
    if (event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease)
        return QApplication::focusWidget();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() != window) continue;
        if (!event.isPointerEvent()) return top;
        // The point is relative to the window, and so to the top-level widget itself; childAt
        // takes it unchanged. value(0) gives a default point when the event carries none.
        const QPoint at =
            static_cast<const QPointerEvent&>(event).points().value(0).position().toPoint();
        QWidget* under = top->childAt(at);
        return under != nullptr ? under : top;
    }
    return nullptr;
}

}  // namespace

UserInputHold::UserInputHold(Supersedes supersedes) : supersedes_(std::move(supersedes)) {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
}

UserInputHold::~UserInputHold() {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
    // The filter is off by now, so the posted events are not caught again. A receiver destroyed
    // meanwhile reads as null and its event is dropped; postEvent takes ownership of the others,
    // hence release().
    for (Held& held : held_) {
        if (held.receiver) QCoreApplication::postEvent(held.receiver, held.event.release());
    }
}

bool UserInputHold::eventFilter(QObject* receiver, QEvent* event) {
    if (!isUserInput(event->type())) return false;
    // Once set, the flag stays: later input is held without asking the predicate again.
    if (supersedes_ && !superseded_) {
        const QWidget* target = targetOf(receiver, *event);
        superseded_ = target != nullptr && supersedes_(*target, *event);
    }
    // Qt destroys the original after delivery, so only a clone can wait.
    held_.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
    return true;
}

}  // namespace platform::forms
