// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/picture_loader.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include "platform/picture/metafile_client.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_kind.h"
#include "platform/picture/raster_decoder.h"

namespace platform {
namespace {

QMutex settingsMutex;
MetafileHelperSettings currentSettings;

void openForReading(QFile& file, const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) raisePictureError(ErrorCode::FileNotFound, path, "does not exist.");
    if (info.isDir())
        raisePictureError(ErrorCode::FileUnreadable, path, "is a folder, not a picture file.");
    if (!file.open(QIODevice::ReadOnly)) {
        const QString reason = file.error() == QFileDevice::PermissionsError
                                   ? QStringLiteral("cannot be opened: permission denied.")
                                   : QStringLiteral("cannot be opened.");
        raisePictureError(ErrorCode::FileUnreadable, path, reason);
    }
}

}  // namespace

QImage loadPictureFile(const QString& path) {
    QFile file(path);
    openForReading(file, path);
    const QByteArray head = file.peek(kKindProbeBytes);
    if (head.isEmpty()) raiseInvalidPicture(path, QStringLiteral("is empty."));
    const PictureKind kind = pictureKindOf(head);
    if (kind == PictureKind::Unknown)
        raiseInvalidPicture(path,
                            QStringLiteral("is not a picture that Parquo can show (JPEG, BMP, "
                                           "GIF, DIB, EMF, WMF, ICO or CUR)."));
    if (isMetafile(kind)) {
        file.close();
        return drawMetafile(path, kind);
    }
    return decodeRasterPicture(file, kind, path);
}

MetafileHelperSettings metafileHelperSettings() {
    const QMutexLocker lock(&settingsMutex);
    return currentSettings;
}

void setMetafileHelperSettings(const MetafileHelperSettings& settings) {
    const QMutexLocker lock(&settingsMutex);
    currentSettings = settings;
}

}  // namespace platform
