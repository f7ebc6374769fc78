// SPDX-License-Identifier: GPL-2.0-or-later
// Builds the loader's errors: each names the file and says what is wrong with it.
#pragma once

#include <QString>

#include "platform/picture/picture_kind.h"
#include "platform/runtime_error.h"

namespace platform {

// Throws RuntimeError(code) with the description "The file "PATH" REASON".
[[noreturn]] void raisePictureError(ErrorCode code, const QString& path, const QString& reason);

[[noreturn]] inline void raiseInvalidPicture(const QString& path, const QString& reason) {
    raisePictureError(ErrorCode::InvalidPicture, path, reason);
}

// "is damaged: its JPEG data cannot be read."
QString damagedReason(PictureKind kind);

}  // namespace platform
