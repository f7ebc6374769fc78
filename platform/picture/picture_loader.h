// SPDX-License-Identifier: GPL-2.0-or-later
// Loads the picture files that the player chooses for the puzzle.
#pragma once

#include <QImage>
#include <QString>

#include "platform/runtime_error.h"

namespace platform {

// Reads the picture file at `path`: JPEG, BMP, GIF, DIB, EMF, WMF, ICO or CUR, the kind decided
// by the file's content, never by its name. Throws RuntimeError (ErrorCode::FileNotFound,
// FileUnreadable or InvalidPicture) whose description names the file and says what is wrong.
// Metafiles (EMF, WMF) are drawn at their natural size on white by parquo-picture-helper.
QImage loadPictureFile(const QString& path);

// How metafiles are drawn: the helper program and the limits of each run of it. A run that
// crashes, overruns a limit or answers nonsense becomes an InvalidPicture error.
struct MetafileHelperSettings {
    // Empty: parquo-picture-helper in the running program's folder.
    QString program;
    int cpuSeconds = 3;
    int timeoutMilliseconds = 5000;
    qint64 memoryBytes = qint64{1} << 30;
};

MetafileHelperSettings metafileHelperSettings();
// For tests and unusual installs; the defaults suit the program.
void setMetafileHelperSettings(const MetafileHelperSettings& settings);

}  // namespace platform
