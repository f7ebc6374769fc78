// SPDX-License-Identifier: GPL-2.0-or-later
// Has parquo-picture-helper draw a metafile in a limited child process.
#pragma once

#include <QImage>
#include <QString>

#include "platform/picture/picture_kind.h"

namespace platform {

// Draws the EMF or WMF at `path`; throws RuntimeError naming the file when the helper
// refuses it, fails or overruns its limits.
QImage drawMetafile(const QString& path, PictureKind kind);

}  // namespace platform
