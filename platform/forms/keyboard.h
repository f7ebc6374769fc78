// SPDX-License-Identifier: GPL-2.0-or-later
// The keys a window handles itself.
#pragma once

#include <Qt>
#include <functional>

namespace platform::forms {

class Form;

// What a window does with a key: true when it has taken the key.
using KeyDownHandler = std::function<bool(Qt::Key key, Qt::KeyboardModifiers shift)>;

// Calls `handler` for every key pressed in the window (auto-repeat included) that
// nothing inside it has taken, with the Shift, Ctrl and Alt keys held (the keypad
// aside): the menu bar that Alt or F10 has opened keeps its own keys. The handler
// runs under the error box; a key it takes goes no further.
void onKeyDown(Form& form, KeyDownHandler handler);

// The same with the window's own handler, `bool Form_KeyDown(Qt::Key, Qt::KeyboardModifiers)`.
template <typename Window>
void onKeyDown(Window& window) {
    onKeyDown(window, [&window](Qt::Key key, Qt::KeyboardModifiers shift) {
        return window.Form_KeyDown(key, shift);
    });
}

}  // namespace platform::forms
