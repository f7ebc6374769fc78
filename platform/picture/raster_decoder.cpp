// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/raster_decoder.h"

#include <QBuffer>
#include <QImageReader>

#include "platform/picture/icon_directory.h"
#include "platform/picture/little_endian.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_fit.h"
#include "platform/picture/picture_limits.h"
#include "platform/picture/raster_checks.h"

namespace platform::picture {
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

// libjpeg reports a file cut off inside its data only as a warning, then fills the rest
// with grey; catch that warning while the picture is read.
bool jpegCutOffWhileReading = false;
QtMessageHandler previousHandler = nullptr;

void noticeJpegWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("premature end of data segment"), Qt::CaseInsensitive)) {
        jpegCutOffWhileReading = true;
        return;
    }
    if (text.contains(QLatin1String("Premature end of JPEG file"))) return;  // a lost end marker
    if (previousHandler != nullptr) previousHandler(type, context, text);
}

class JpegWarningWatch {
public:
    JpegWarningWatch() {
        jpegCutOffWhileReading = false;
        previousHandler = qInstallMessageHandler(noticeJpegWarnings);
    }
    ~JpegWarningWatch() { qInstallMessageHandler(previousHandler); }
    JpegWarningWatch(const JpegWarningWatch&) = delete;
    JpegWarningWatch& operator=(const JpegWarningWatch&) = delete;
};

bool swapsSides(QImageIOHandler::Transformations transformation) {
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

}  // namespace

QImage decodeRasterPicture(const QByteArray& bytes, PictureKind kind, QSize fitWithin) {
    const QByteArray format = qtFormatOf(kind);
    if (format.isEmpty()) refusePicture(damagedReason(kind));
    QByteArray data = bytes;  // shares the bytes; QBuffer wants a non-const array
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(kAllocationLimitMb);
    reader.setAutoTransform(true);  // phone photos stand upright
    if (kind == PictureKind::Icon || kind == PictureKind::Cursor)
        chooseIconImage(bytes, reader, kind);
    if (kind == PictureKind::Bmp || kind == PictureKind::BareDib) checkBmpRunLengths(bytes, kind);
    if (endsBeforeItsPixels(bytes, kind)) refusePicture(endsEarlyReason(kind));
    if (kind == PictureKind::Jpeg && jpegScanCount(bytes) > kMaxJpegScans)
        refusePicture(tooManyScansReason(kMaxJpegScans));

    const QSize announced = announcedSize(bytes, kind, reader);
    if (!announced.isValid() && !reader.canRead()) refusePicture(damagedReason(kind));
    if (announced.isValid()) checkSize(announced, kind);

    // libjpeg scales down by whole eighths while it decodes, far cheaper than afterwards.
    if (kind == PictureKind::Jpeg && announced.isValid() && !fitWithin.isEmpty()) {
        const bool swapped = swapsSides(reader.transformation());
        const QSize upright = swapped ? announced.transposed() : announced;
        const QSize fitted = fittedWithin(upright, fitWithin);
        if (fitted != upright) reader.setScaledSize(swapped ? fitted.transposed() : fitted);
    }
    QImage image;
    {
        const JpegWarningWatch watch;
        image = reader.read();
        if (kind == PictureKind::Jpeg && jpegCutOffWhileReading)
            refusePicture(endsEarlyReason(kind));
    }
    if (image.isNull()) refusePicture(damagedReason(kind));
    checkSize(image.size(), kind);
    const QSize fitted = fittedWithin(image.size(), fitWithin);
    if (fitted != image.size())
        image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace platform::picture
