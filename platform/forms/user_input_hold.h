// SPDX-License-Identifier: GPL-2.0-or-later
// Holds the user's input while a handler waits: keys, clicks and the like that arrive
// meanwhile reach no window then, and come again, in their order, once the hold ends.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace platform::forms {

// Tells whether an input event for the widget makes the wait stale (a newer selection).
using Supersedes = std::function<bool(const QWidget& target, const QEvent& event)>;

class UserInputHold : public QObject {
public:
    explicit UserInputHold(Supersedes supersedes = {});
    ~UserInputHold() override;
    UserInputHold(const UserInputHold&) = delete;
    UserInputHold& operator=(const UserInputHold&) = delete;

    // True once input that supersedes has arrived.
    bool superseded() const { return superseded_; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    Supersedes supersedes_;
    std::vector<Held> held_;
    bool superseded_ = false;
};

}  // namespace platform::forms
