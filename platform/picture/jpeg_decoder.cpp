// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/jpeg_decoder.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/picture/colour_profile.h"
#include "platform/picture/exif_orientation.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_fit.h"
#include "platform/picture/picture_limits.h"
#include "platform/picture/picture_scaling.h"
#include "platform/picture/raster_checks.h"

namespace platform::picture {
namespace {

constexpr int kApp1 = JPEG_APP0 + 1;
constexpr int kMaxSavedMarker = 0xFFFF;
constexpr int kEighths = 8;  // libjpeg scales by M/8 while it decodes
// What libjpeg may take for a progressive picture's coefficients; past it the picture is
// refused as too large instead of the helper running out of memory.
constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_XRGB;
#endif

// libjpeg's errors end in a jump back to the caller's guard; its warnings are noted.
struct ErrorManager {
    jpeg_error_mgr base{};
    std::jmp_buf jump{};
    bool dataCutShort = false;  // entropy data ran into a marker or the file's end
    int errorCode = 0;
};

[[noreturn]] void jumpOnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->errorCode = errors->base.msg_code;
    std::longjmp(errors->jump, 1);
}

void noteWarning(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    // A file that lost only its end marker still has all its picture: that warning is not
    // a cut-off end; a scan that runs into a marker or the file's end is.
    if (level < 0 && errors->base.msg_code == JWRN_HIT_MARKER) errors->dataCutShort = true;
}

struct Decompressor {
    jpeg_decompress_struct info{};
    ErrorManager errors;
    Decompressor() {
        info.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = jumpOnError;
        errors.base.emit_message = noteWarning;
        jpeg_create_decompress(&info);
        info.mem->max_memory_to_use = kMaxDecoderMemory;
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

// Runs the libjpeg calls in `work`; false when libjpeg gave up. Nothing in `work` may own
// memory of its own, since a libjpeg error jumps past its end.
template <typename Work>
[[gnu::noinline]] bool guarded(Decompressor& jpeg, const Work& work) {
    if (setjmp(jpeg.errors.jump) != 0) return false;
    work();
    return true;
}

[[noreturn]] void refuseFor(const Decompressor& jpeg, QSize declared) {
    const int code = jpeg.errors.errorCode;
    if (code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE)
        refusePicture(tooMuchMemoryReason(declared.width(), declared.height()));
    refusePicture(damagedReason(PictureKind::Jpeg));
}

int orientationOf(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr;
         marker = marker->next) {
        if (marker->marker != kApp1) continue;
        const QByteArrayView payload(reinterpret_cast<const char*>(marker->data),
                                     static_cast<qsizetype>(marker->data_length));
        if (payload.startsWith(QByteArrayView("Exif\0\0", 6))) return exifOrientation(payload);
    }
    return kUprightOrientation;
}

QSize scaledBy(QSize size, int eighths) {
    const auto side = [&](int length) { return (length * eighths + kEighths - 1) / kEighths; };
    return QSize(side(size.width()), side(size.height()));
}

// The fewest eighths that decode the picture at twice the shown size or more, so that one
// filter pass after it leaves no aliasing; never more than the pixel limit allows.
int eighthsToDecode(QSize stored, QSize shown) {
    int eighths = 1;
    while (eighths < kEighths) {
        const QSize decoded = scaledBy(stored, eighths);
        if (decoded.width() >= 2 * shown.width() && decoded.height() >= 2 * shown.height()) break;
        ++eighths;
    }
    while (eighths > 1) {
        const QSize decoded = scaledBy(stored, eighths);
        if (fitsPictureLimits(decoded.width(), decoded.height())) break;
        --eighths;
    }
    return eighths;
}

// How the decoded rows become RGB32: straight from libjpeg, or through a conversion.
struct RowConversion {
    J_COLOR_SPACE space = kRgb32Space;
    std::unique_ptr<SrgbConversion> profile;  // null: no profile, or not a usable one
    bool cmyk = false;
    int bytesPerPixel = 4;
};

RowConversion rowConversionFor(const jpeg_decompress_struct& info, const QByteArray& profile) {
    RowConversion row;
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        row.space = JCS_CMYK;
        row.cmyk = true;
        // Photoshop, and so every CMYK JPEG in practice, stores the inks inverted.
        row.profile = SrgbConversion::fromProfile(
            profile, info.saw_Adobe_marker ? PixelLayout::InvertedCmyk : PixelLayout::Cmyk);
    } else if (info.jpeg_color_space == JCS_GRAYSCALE) {
        row.profile = SrgbConversion::fromProfile(profile, PixelLayout::Grey);
        if (row.profile) row.space = JCS_GRAYSCALE, row.bytesPerPixel = 1;
    } else {
        row.profile = SrgbConversion::fromProfile(profile, PixelLayout::Rgb32);
    }
    return row;
}

// Without a profile, inverted inks as the other viewers without one show them.
void plainCmykToRgb32(const JSAMPLE* in, QRgb* out, int pixels) {
    for (int i = 0; i < pixels; ++i, in += 4) {
        const int k = in[3];
        out[i] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
    }
}

void convertRow(const RowConversion& row, const JSAMPLE* in, uchar* out, int pixels) {
    if (row.profile) {
        row.profile->convert(in, out, pixels);
    } else if (row.cmyk) {
        plainCmykToRgb32(in, reinterpret_cast<QRgb*>(out), pixels);
    }
}

QByteArray iccProfileOf(jpeg_decompress_struct& info) {
    JOCTET* data = nullptr;
    unsigned int length = 0;
    if (!jpeg_read_icc_profile(&info, &data, &length) || data == nullptr) return {};
    QByteArray profile(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    std::free(data);
    return profile;
}

}  // namespace

QImage decodeJpeg(const QByteArray& bytes, QSize fitWithin) {
    if (const auto unsupported = unsupportedJpegReason(bytes)) refusePicture(*unsupported);
    Decompressor jpeg;
    jpeg_mem_src(&jpeg.info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    const bool headerRead = guarded(jpeg, [&] {
        jpeg_save_markers(&jpeg.info, kApp1, kMaxSavedMarker);
        jpeg_save_markers(&jpeg.info, JPEG_APP0 + 2, kMaxSavedMarker);
        jpeg_read_header(&jpeg.info, TRUE);
    });
    if (!headerRead) refuseFor(jpeg, {});
    const QSize stored(static_cast<int>(jpeg.info.image_width),
                       static_cast<int>(jpeg.info.image_height));
    if (stored.isEmpty()) refusePicture(damagedReason(PictureKind::Jpeg));
    if (stored.width() > kMaxPictureSide || stored.height() > kMaxPictureSide)
        refusePicture(tooLargeReason(stored.width(), stored.height()));

    const int orientation = orientationOf(jpeg.info);
    const bool swapped = orientationSwapsSides(orientation);
    const QSize upright = swapped ? stored.transposed() : stored;
    const QSize fitted = fittedWithin(upright, fitWithin);
    const QSize shownStored = swapped ? fitted.transposed() : fitted;
    const RowConversion row = rowConversionFor(jpeg.info, iccProfileOf(jpeg.info));

    jpeg.info.scale_num = static_cast<unsigned int>(eighthsToDecode(stored, shownStored));
    jpeg.info.scale_denom = kEighths;
    jpeg.info.out_color_space = row.space;
    if (!guarded(jpeg, [&] { jpeg_calc_output_dimensions(&jpeg.info); })) refuseFor(jpeg, stored);
    const QSize decoded(static_cast<int>(jpeg.info.output_width),
                        static_cast<int>(jpeg.info.output_height));
    if (!fitsPictureLimits(decoded.width(), decoded.height()))
        refusePicture(tooLargeReason(stored.width(), stored.height()));
    QImage image(decoded, QImage::Format_RGB32);
    if (image.isNull()) refusePicture(tooMuchMemoryReason(stored.width(), stored.height()));
    const bool converted = row.space != kRgb32Space || row.profile;
    std::vector<JSAMPLE> rowBuffer(
        converted ? static_cast<size_t>(decoded.width()) * row.bytesPerPixel : 0);

    const bool read = guarded(jpeg, [&] {
        jpeg_start_decompress(&jpeg.info);
        while (jpeg.info.output_scanline < jpeg.info.output_height) {
            const int y = static_cast<int>(jpeg.info.output_scanline);
            JSAMPROW target = converted ? rowBuffer.data() : image.scanLine(y);
            jpeg_read_scanlines(&jpeg.info, &target, 1);
            if (converted) convertRow(row, rowBuffer.data(), image.scanLine(y), decoded.width());
        }
        jpeg_finish_decompress(&jpeg.info);
    });
    if (!read) refuseFor(jpeg, stored);
    if (jpeg.errors.dataCutShort) refusePicture(endsEarlyReason(PictureKind::Jpeg));

    // Reduced once to the size shown, unless the pixel limit already took it below that.
    const QSize shown = fittedWithin(shownStored, decoded);
    if (shown != decoded) image = scaledPicture(image, shown);
    return uprightPicture(image, orientation);
}

}  // namespace platform::picture
