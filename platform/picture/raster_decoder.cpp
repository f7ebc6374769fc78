// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/raster_decoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>

#include "platform/picture/bitmap_channels.h"
#include "platform/picture/colour_profile.h"
#include "platform/picture/embedded_profile.h"
#include "platform/picture/icon_directory.h"
#include "platform/picture/jpeg_decoder.h"
#include "platform/picture/little_endian.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_fit.h"
#include "platform/picture/picture_limits.h"
#include "platform/picture/picture_scaling.h"
#include "platform/picture/raster_checks.h"

namespace platform::picture {
namespace {

// Qt's image allocation limit, in megabytes, for the largest accepted picture at 32 bits.
constexpr int kAllocationLimitMb = static_cast<int>(kMaxPicturePixels * 4 / (1024 * 1024));

QByteArray qtFormatOf(PictureKind kind) {
    switch (kind) {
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

void chooseIconImage(const QByteArray& bytes, QImageReader& reader, PictureKind kind) {
    const int index = preferredIconIndex(bytes, kind == PictureKind::Cursor);
    if (index < 0) refusePicture(damagedReason(kind));
    if (index > 0 && !reader.jumpToImage(index)) refusePicture(damagedReason(kind));
}

void checkSize(QSize size, PictureKind kind) {
    if (size.isEmpty()) refusePicture(damagedReason(kind));
    if (!fitsPictureLimits(size.width(), size.height()))
        refusePicture(tooLargeReason(size.width(), size.height()));
}

// The run-length data of a compressed BMP cannot be larger than the file that holds it.
void checkBmpRunLengths(const QByteArray& bytes, PictureKind kind) {
    const qsizetype infoStart = kind == PictureKind::Bmp ? 14 : 0;
    if (readU32(bytes, infoStart) < 40) return;  // the old core header has no compression
    const std::uint32_t compression = readU32(bytes, infoStart + 16);
    const bool runLength = compression == 1 || compression == 2;
    if (runLength && readU32(bytes, infoStart + 20) > bytes.size())
        refusePicture(damagedReason(kind));
}

// Qt's GIF reader gives no size for a screen it will not allocate, so read it here.
QSize announcedSize(const QByteArray& bytes, PictureKind kind, QImageReader& reader) {
    if (kind != PictureKind::Gif || bytes.size() < 10) return reader.size();
    return QSize(static_cast<int>(readU16(bytes, 6)), static_cast<int>(readU16(bytes, 8)));
}

}  // namespace

QImage decodeRasterPicture(const QByteArray& bytes, PictureKind kind, QSize fitWithin) {
    if (kind == PictureKind::Jpeg) {
        if (jpegScanCount(bytes) > kMaxJpegScans) refusePicture(tooManyScansReason(kMaxJpegScans));
        return decodeJpeg(bytes, fitWithin);
    }
    const QByteArray format = qtFormatOf(kind);
    if (format.isEmpty()) refusePicture(damagedReason(kind));
    QByteArray data = bytes;  // shares the bytes; QBuffer wants a non-const array
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(kAllocationLimitMb);
    if (kind == PictureKind::Icon || kind == PictureKind::Cursor)
        chooseIconImage(bytes, reader, kind);
    if (kind == PictureKind::Bmp || kind == PictureKind::BareDib) checkBmpRunLengths(bytes, kind);
    if (endsBeforeItsPixels(bytes, kind)) refusePicture(endsEarlyReason(kind));

    const QSize announced = announcedSize(bytes, kind, reader);
    if (!announced.isValid() && !reader.canRead()) refusePicture(damagedReason(kind));
    if (announced.isValid()) checkSize(announced, kind);
    QImage image = reader.read();
    if (image.isNull()) refusePicture(damagedReason(kind));
    checkSize(image.size(), kind);
    widenShortChannels(image, bytes, kind);
    // A PNG inside an icon brings its own profile; the others are read from the file.
    QByteArray profile = embeddedColourProfile(bytes, kind);
    if (profile.isEmpty() && image.colorSpace().isValid())
        profile = image.colorSpace().iccProfile();
    image = pictureInSrgb(image, profile);
    return scaledPicture(image, fittedWithin(image.size(), fitWithin));
}

}  // namespace platform::picture
