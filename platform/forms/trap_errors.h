// SPDX-License-Identifier: GPL-2.0-or-later
// The guard that keeps an error raised in an event from ending the program.
#pragma once

#include <exception>

#include "platform/forms/message_box.h"
#include "platform/picture/picture_loader.h"

namespace platform::forms {

// Runs an event handler or a procedure that traps its errors: an error shows
// the error box and is then cleared; what was done before it stays done. A decode
// given up for newer input is no error: the handler just ends.
template <typename Handler>
void trapErrors(Handler&& handler) {
    try {
        handler();
    } catch (const picture::PictureDecodeCancelled&) {
    } catch (const std::exception& error) {
        showErrorBox(describe(error));
    }
}

}  // namespace platform::forms
