// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/metafile_header.h"

#include <cmath>
#include <cstdlib>

#include "platform/picture/little_endian.h"

namespace platform::picture {
namespace {

// Works out a metafile's size in pixels from its first bytes, without playing any of its records.
// metafileNaturalSize picks the reader by kind; each reader checks the length before it touches a
// field and gives nothing when the header holds no usable size. Physical lengths go through
// toPixels, while an EMF's device bounds are taken as they are.
constexpr int kEmfFrameOffset = 24;  // RECTL in hundredths of a millimetre
constexpr int kEmfBoundsOffset = 8;  // RECTL in device pixels
constexpr double kHundredthsMmPerInch = 2540.0;

// A length of 2540 at 2540 units per inch gives 96 pixels. The sign is dropped, so a mirrored WMF
// keeps its size, and a tiny length still gives 1 pixel rather than 0.
qint64 toPixels(qint64 length, double unitsPerInch) {
    const double pixels = std::llabs(length) * kMetafilePixelsPerInch / unitsPerInch;
    return std::max<qint64>(1, std::llround(pixels));
}

std::optional<PixelSize> emfSize(QByteArrayView head) {
    // The frame's last field takes bytes 36 to 39, so 40 bytes cover both rectangles.
    if (head.size() < 40) return std::nullopt;
    // Widened to 64 bits first, since the difference of two 32-bit edges can overflow 32 bits.
    const qint64 frameWidth =
        qint64{readI32(head, kEmfFrameOffset + 8)} - readI32(head, kEmfFrameOffset);
    const qint64 frameHeight =
        qint64{readI32(head, kEmfFrameOffset + 12)} - readI32(head, kEmfFrameOffset + 4);
    if (frameWidth > 0 && frameHeight > 0)
        return PixelSize{toPixels(frameWidth, kHundredthsMmPerInch),
                         toPixels(frameHeight, kHundredthsMmPerInch)};
    // Inclusive device bounds, the fallback when a writer left the frame empty.
    const qint64 boundsWidth =
        qint64{readI32(head, kEmfBoundsOffset + 8)} - readI32(head, kEmfBoundsOffset) + 1;
    const qint64 boundsHeight =
        qint64{readI32(head, kEmfBoundsOffset + 12)} - readI32(head, kEmfBoundsOffset + 4) + 1;
    if (boundsWidth > 0 && boundsHeight > 0) return PixelSize{boundsWidth, boundsHeight};
    return std::nullopt;
}

std::optional<PixelSize> placeableWmfSize(QByteArrayView head) {
    if (head.size() < kPlaceableHeaderBytes || readU32(head, 0) != kPlaceableMetafileKey)
        return std::nullopt;
    const qint64 width = qint64{readI16(head, 10)} - readI16(head, 6);
    const qint64 height = qint64{readI16(head, 12)} - readI16(head, 8);
    const std::uint32_t unitsPerInch = readU16(head, 14);
    // A zero resolution would divide by zero in toPixels, and a zero side would come back from it
    // as 1 pixel.
    if (width == 0 || height == 0 || unitsPerInch == 0) return std::nullopt;
    return PixelSize{toPixels(width, unitsPerInch), toPixels(height, unitsPerInch)};
}

}  // namespace

std::optional<PixelSize> metafileNaturalSize(PictureKind kind, QByteArrayView head) {
    if (kind == PictureKind::Emf) return emfSize(head);
    if (kind == PictureKind::Wmf) return placeableWmfSize(head);
    return std::nullopt;
}

}  // namespace platform::picture
