// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/helper/program/helper_decode.h"

#include <QBuffer>
#include <QImageReader>
#include <new>

#include "platform/picture/colour_profile.h"
#include "platform/picture/helper/decoders/helper_decoders.h"
#include "platform/picture/metafile/metafile_fonts.h"
#include "platform/picture/metafile/metafile_player.h"
#include "platform/picture/raster_decoder.h"

namespace platform::picture {
namespace {

// Turns a picture file's bytes into an image and the status the helper ends with.
// prepareDecoding() runs first and makes each decoder load what it needs, because
// decodeForHelper() may later run where no file can be opened. decodeForHelper() checks the bytes
// against the expected kind, then hands them to the metafile player, a helper-only decoder or the
// common raster decoder. Metafile exceptions become statuses here; anything else thrown passes on
// to the handlers in decodeForHelper().
HelperDecode drawnMetafile(PictureKind kind, const QByteArray& bytes, QSize fitWithin,
                           double scale) {
    try {
        return {HelperStatus::Drawn, drawMetafile(kind, bytes, fitWithin, scale), {}};
    } catch (const MetafileDamaged&) {
        return {HelperStatus::Damaged, {}, {}};
    } catch (const MetafileTooLarge&) {
        return {HelperStatus::TooLarge, {}, {}};
    } catch (const MetafileUnsupported&) {
        return {HelperStatus::Refused, {}, unshownRecordsReason()};
    }
}

QImage decodeHelperOnly(PictureKind kind, const QByteArray& bytes, QSize fitWithin) {
    switch (kind) {
        case PictureKind::Png:
            return decodePng(bytes, fitWithin);
        case PictureKind::Webp:
            return decodeWebp(bytes, fitWithin);
        case PictureKind::Tiff:
            return decodeTiff(bytes, fitWithin);
        // A further helper-only kind without its own case would also end up in decodeHeif().
        default:  // HEIF and AVIF
            return decodeHeif(bytes, fitWithin, kind);
    }
}

}  // namespace

void prepareDecoding(PictureKind kind) {
    if (isMetafile(kind)) {
        prepareMetafileDrawing();
        return;
    }
    prepareColourManagement();
    if (isHelperOnlyKind(kind)) return prepareHelperDecoders();
    if (kind == PictureKind::Jpeg) return;  // libjpeg is called directly
    const bool icon = kind == PictureKind::Icon || kind == PictureKind::Cursor;
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    QImageReader reader(&empty, kind == PictureKind::Gif ? "gif" : icon ? "ico" : "bmp");
    // The answer does not matter: asking makes Qt find and load the handler for the named format,
    // even with no data.
    reader.canRead();
    if (icon) {
        // An icon's PNG images are read by content, which loads every image plugin.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The pixels are left unset, since only a well-formed PNG matters. It is loaded without a
        // format name, so that Qt probes by content.
        QImage(1, 1, QImage::Format_ARGB32).save(&buffer, "png");
        QImage().loadFromData(png);
    }
}

HelperDecode decodeForHelper(PictureKind kind, const QByteArray& bytes, QSize fitWithin,
                             double metafileScale) {
    // A picture the limits accept may still need more memory than the helper is given.
    try {
        // Checked before any decoder runs: bytes recognised as GIF under an order for JPEG end as
        // Damaged.
        if (pictureKindOf(bytes) != kind) return {HelperStatus::Damaged, {}, {}};
        if (isMetafile(kind)) return drawnMetafile(kind, bytes, fitWithin, metafileScale);
        if (isHelperOnlyKind(kind))
            return {HelperStatus::Drawn, decodeHelperOnly(kind, bytes, fitWithin), {}};
        return {HelperStatus::Drawn, decodeRasterPicture(bytes, kind, fitWithin), {}};
    } catch (const PictureRefusal& refusal) {
        return {HelperStatus::Refused, {}, refusal.reason};
    } catch (const PictureTooLarge&) {
        return {HelperStatus::TooLarge, {}, {}};
    } catch (const std::bad_alloc&) {
        return {HelperStatus::OutOfMemory, {}, {}};
    }
}

}  // namespace platform::picture
