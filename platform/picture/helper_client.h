// SPDX-License-Identifier: GPL-2.0-or-later
// Runs parquo-picture-helper on one open picture file: a confined child process in its own
// process group, with no environment, only its pipes, limits on CPU time, memory, files
// and processes, and a bounded wait, during which the windows keep painting.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

#include "platform/picture/picture_kind.h"

namespace platform::picture {

// Decodes the picture whose open, regular file is `fd` (read from its start), scaled down
// to fit within `fitWithin` unless that is empty. Throws RuntimeError naming `path` when
// the helper refuses the file, fails, overruns a limit or answers more than it announced;
// PictureDecodeCancelled when `isStale` said true while it ran.
QImage decodeInHelper(int fd, PictureKind kind, QSize fitWithin, const QString& path,
                      const std::function<bool()>& isStale = {});

}  // namespace platform::picture
