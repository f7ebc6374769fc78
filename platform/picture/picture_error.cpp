// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/picture_error.h"

#include <QDir>

namespace platform::picture {

void raisePictureError(ErrorCode code, const QString& path, const QString& reason) {
    const QString description =
        QStringLiteral("The file \"%1\" %2").arg(QDir::toNativeSeparators(path), reason);
    throw RuntimeError(code, description.toStdString());
}

QString damagedReason(PictureKind kind) {
    return QStringLiteral("is damaged: its %1 data cannot be read.")
        .arg(QLatin1String(pictureKindName(kind)));
}

QString endsEarlyReason(PictureKind kind) {
    return QStringLiteral("ends early: part of its %1 data is missing.")
        .arg(QLatin1String(pictureKindName(kind)));
}

}  // namespace platform::picture
