// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/metafile/metafile_player.h"

#include <cmath>

#include "platform/picture/picture_fit.h"
#include "platform/picture/picture_limits.h"

namespace platform::picture {

QImage blankMetafilePicture(QSizeF natural, QSize fitWithin) {
    const auto side = [](double length) { return std::max<qint64>(1, std::llround(length)); };
    if (!std::isfinite(natural.width()) || !std::isfinite(natural.height()) ||
        natural.width() > kMaxPictureSide * 2.0 || natural.height() > kMaxPictureSide * 2.0)
        throw MetafileTooLarge{};
    const qint64 width = side(natural.width()), height = side(natural.height());
    if (!fitsPictureLimits(width, height)) throw MetafileTooLarge{};
    const QSize size = fittedWithin(QSize(int(width), int(height)), fitWithin);
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull()) throw MetafileTooLarge{};
    picture.fill(Qt::white);
    return picture;
}

QImage drawMetafile(PictureKind kind, QByteArrayView bytes, QSize fitWithin) {
    const RecordBytes file(bytes);
    if (kind == PictureKind::Wmf) return drawWmf(file, fitWithin);
    if (kind == PictureKind::Emf) return drawEmf(file, fitWithin);
    throw MetafileDamaged{};
}

}  // namespace platform::picture
