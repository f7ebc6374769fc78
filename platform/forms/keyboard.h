// SPDX-License-Identifier: GPL-2.0-or-later
// Arrow keys for a window that plays with them.
#pragma once

#include <Qt>
#include <functional>

namespace platform::forms {

class Form;

// Calls `handler` with Qt::Key_Left, _Right, _Up or _Down for every arrow key
// pressed without Shift, Ctrl or Alt (auto-repeat included) that nothing inside
// the window has taken: the menu bar that Alt or F10 has opened keeps its own
// arrows. The handler runs under the error box; the key goes no further.
void onArrowKeys(Form& form, std::function<void(Qt::Key)> handler);

}  // namespace platform::forms
