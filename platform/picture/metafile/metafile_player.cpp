// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/metafile/metafile_player.h"

#include <algorithm>
#include <cmath>

#include "platform/picture/picture_fit.h"
#include "platform/picture/picture_limits.h"

namespace platform::picture {

// Sizes the white canvas that the metafile players draw on, and sends a file to the player for its
// kind. Non-finite or huge sizes are refused before rounding to integers, and the limits are
// checked again after scaling. Enlargement applies only if fitting left the natural size alone:
// 100 by 50 at scale 2 within 150 by 150 is held to 1.5, giving 150 by 75.
QImage blankMetafilePicture(QSizeF natural, QSize fitWithin, double scale) {
    const auto side = [](double length) { return std::max<qint64>(1, std::llround(length)); };
    if (!std::isfinite(natural.width()) || !std::isfinite(natural.height()) ||
        natural.width() > kMaxPictureSide * 2.0 || natural.height() > kMaxPictureSide * 2.0)
        throw MetafileTooLarge{};
    const qint64 width = side(natural.width()), height = side(natural.height());
    if (!fitsPictureLimits(width, height)) throw MetafileTooLarge{};
    QSize size = fittedWithin(QSize(int(width), int(height)), fitWithin);
    if (scale > 1 && size == QSize(int(width), int(height))) {
        // Drawn larger, as far as the bound allows.
        if (!fitWithin.isEmpty())
            scale = std::min({scale, fitWithin.width() / natural.width(),
                              fitWithin.height() / natural.height()});
        const qint64 scaledWidth = side(natural.width() * scale);
        const qint64 scaledHeight = side(natural.height() * scale);
        if (!fitsPictureLimits(scaledWidth, scaledHeight)) throw MetafileTooLarge{};
        size = fittedWithin(QSize(int(scaledWidth), int(scaledHeight)), fitWithin);
    }
    QImage picture(size, QImage::Format_RGB32);
    // QImage reports a failed allocation as a null image, which is treated as too large.
    if (picture.isNull()) throw MetafileTooLarge{};
    picture.fill(Qt::white);
    return picture;
}

// Kinds other than WMF and EMF throw MetafileDamaged; an EMF starts at depth 0.
QImage drawMetafile(PictureKind kind, QByteArrayView bytes, QSize fitWithin, double scale) {
    const RecordBytes file(bytes);
    if (kind == PictureKind::Wmf) return drawWmf(file, fitWithin, scale);
    if (kind == PictureKind::Emf) return drawEmf(file, fitWithin, 0, scale);
    throw MetafileDamaged{};
}

}  // namespace platform::picture
