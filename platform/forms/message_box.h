// SPDX-License-Identifier: GPL-2.0-or-later
// Message boxes and the error box.
#pragma once

#include <QString>
#include <exception>

namespace platform::forms {

enum class MsgButtons { Ok, YesNo };
enum class MsgIcon { None, Critical };
enum class MsgResult { Ok, Yes, No };

// Shows a modal message box and waits for the answer; the first button is the
// default. Timers keep ticking meanwhile.
MsgResult msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title);

// The error box: the description, an OK button, the critical icon, "Error".
void showErrorBox(const QString& description);
// The error box's title, "Error", in the user's language.
QString errorBoxTitle();

// Describes any exception for the error box, in the user's language.
QString describe(const std::exception& error);

}  // namespace platform::forms
