// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/raster_decoder.h"

#include <QImageReader>

#include "platform/picture/icon_directory.h"
#include "platform/picture/little_endian.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_limits.h"

namespace platform {
namespace {

// Qt's image allocation limit, in megabytes, for the largest accepted picture at 32 bits.
constexpr int kAllocationLimitMb = static_cast<int>(kMaxPicturePixels * 4 / (1024 * 1024));

QByteArray qtFormatOf(PictureKind kind) {
    switch (kind) {
        case PictureKind::Jpeg:
            return "jpeg";
        case PictureKind::Bmp:
            return "bmp";
        case PictureKind::BareDib:
            return "dib";  // Qt's BMP reader without the file header
        case PictureKind::Gif:
            return "gif";
        case PictureKind::Icon:
        case PictureKind::Cursor:
            return "ico";
        default:
            return {};
    }
}

void chooseIconImage(QIODevice& device, QImageReader& reader, PictureKind kind,
                     const QString& path) {
    const QByteArray head = device.peek(6);
    const int count = iconEntryCount(head);
    const int index =
        preferredIconIndex(device.peek(iconDirectoryBytes(count)), kind == PictureKind::Cursor);
    if (index < 0) raiseInvalidPicture(path, damagedReason(kind));
    if (index > 0 && !reader.jumpToImage(index)) raiseInvalidPicture(path, damagedReason(kind));
}

// No raster kind packs more than about a thousand pixels into a byte in pictures anyone
// makes; a small file that claims a big picture is a decompression bomb.
constexpr qint64 kMaxPixelsPerByte = 1024;
constexpr qint64 kBombCheckPixels = qint64{4} * 1024 * 1024;

void checkSize(QSize size, qint64 fileBytes, PictureKind kind, const QString& path) {
    if (size.isEmpty()) raiseInvalidPicture(path, damagedReason(kind));
    const qint64 pixels = qint64{size.width()} * size.height();
    if (!fitsPictureLimits(size.width(), size.height()))
        raiseInvalidPicture(path, tooLargeReason(size.width(), size.height()));
    if (pixels > kBombCheckPixels && pixels > fileBytes * kMaxPixelsPerByte)
        raiseInvalidPicture(path, QStringLiteral("is damaged: it claims a picture of %1 x %2 "
                                                 "pixels but holds only %3 bytes.")
                                      .arg(size.width())
                                      .arg(size.height())
                                      .arg(fileBytes));
}

// The run-length data of a compressed BMP cannot be larger than the file that holds it.
void checkBmpRunLengths(QIODevice& device, PictureKind kind, const QString& path) {
    const qsizetype infoStart = kind == PictureKind::Bmp ? 14 : 0;
    const QByteArray head = device.peek(infoStart + 24);
    if (readU32(head, infoStart) < 40) return;  // the old core header has no compression
    const std::uint32_t compression = readU32(head, infoStart + 16);
    const bool runLength = compression == 1 || compression == 2;
    if (runLength && readU32(head, infoStart + 20) > device.size())
        raiseInvalidPicture(path, damagedReason(kind));
}

// Qt's GIF reader gives no size for a screen it will not allocate, so read it here.
QSize announcedSize(QIODevice& device, PictureKind kind, QImageReader& reader) {
    if (kind != PictureKind::Gif) return reader.size();
    const QByteArray head = device.peek(10);
    if (head.size() < 10) return reader.size();
    return QSize(static_cast<int>(readU16(head, 6)), static_cast<int>(readU16(head, 8)));
}

[[noreturn]] void raiseReadFailure(const QImageReader& reader, PictureKind kind,
                                   const QString& path) {
    if (reader.error() == QImageReader::DeviceError)
        raisePictureError(ErrorCode::FileUnreadable, path, QStringLiteral("could not be read."));
    raiseInvalidPicture(path, damagedReason(kind));
}

}  // namespace

QImage decodeRasterPicture(QIODevice& device, PictureKind kind, const QString& path) {
    const QByteArray format = qtFormatOf(kind);
    if (format.isEmpty()) raiseInvalidPicture(path, damagedReason(kind));
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(kAllocationLimitMb);
    reader.setAutoTransform(true);  // phone photos stand upright
    if (kind == PictureKind::Icon || kind == PictureKind::Cursor)
        chooseIconImage(device, reader, kind, path);
    if (kind == PictureKind::Bmp || kind == PictureKind::BareDib)
        checkBmpRunLengths(device, kind, path);

    const QSize announced = announcedSize(device, kind, reader);
    if (!announced.isValid() && !reader.canRead()) raiseReadFailure(reader, kind, path);
    if (announced.isValid()) checkSize(announced, device.size(), kind, path);

    QImage image = reader.read();
    if (image.isNull()) raiseReadFailure(reader, kind, path);
    checkSize(image.size(), device.size(), kind, path);
    return image;
}

}  // namespace platform
