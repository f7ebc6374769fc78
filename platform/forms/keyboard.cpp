// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/keyboard.h"

#include <QKeyEvent>
#include <QMainWindow>

#include "platform/forms/form.h"
#include "platform/forms/message_box.h"
#include "platform/forms/trap_errors.h"

namespace platform::forms {
namespace {

// Sits on the window itself, so it sees the keys that no child accepted.
class ArrowKeyFilter : public QObject {
public:
    ArrowKeyFilter(QObject* window, std::function<void(Qt::Key)> handler)
        : QObject(window), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers != Qt::NoModifier) return false;
        const auto k = static_cast<Qt::Key>(key->key());
        if (k != Qt::Key_Left && k != Qt::Key_Right && k != Qt::Key_Up && k != Qt::Key_Down) {
            return false;
        }
        trapErrors([this, k] { handler_(k); });
        return true;
    }

private:
    std::function<void(Qt::Key)> handler_;
};

}  // namespace

void onArrowKeys(Form& form, std::function<void(Qt::Key)> handler) {
    QMainWindow& window = form.window();
    window.installEventFilter(new ArrowKeyFilter(&window, std::move(handler)));
}

}  // namespace platform::forms
