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
class KeyDownFilter : public QObject {
public:
    KeyDownFilter(QObject* window, KeyDownHandler handler)
        : QObject(window), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        const auto k = static_cast<Qt::Key>(key->key());
        const auto shift = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                               Qt::AltModifier | Qt::MetaModifier);
        bool taken = true;  // a key whose handler failed has been taken too
        trapErrors([&] { taken = handler_(k, shift); });
        return taken;
    }

private:
    KeyDownHandler handler_;
};

}  // namespace

void onKeyDown(Form& form, KeyDownHandler handler) {
    QMainWindow& window = form.window();
    window.installEventFilter(new KeyDownFilter(&window, std::move(handler)));
}

}  // namespace platform::forms
