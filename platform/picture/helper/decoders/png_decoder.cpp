// SPDX-License-Identifier: GPL-2.0-or-later
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/picture/helper/decoders/finished_picture.h"
#include "platform/picture/helper/decoders/helper_decoders.h"
#include "platform/picture/metafile_header.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_limits.h"

namespace platform::picture {
namespace {

// A compressed text or profile chunk may not unpack to more than this.
constexpr png_alloc_size_t kMostChunkBytes = 16 << 20;
// libpng takes a gAMA of 1/2.2 (stored as 45455) for sRGB's curve, as other viewers do.
constexpr png_fixed_point kSrgbLikeGamma = 45455;

// What readPng and libpng's callbacks share. It lives in decodePng's frame, so its members outlast
// a longjmp out of readPng and are destroyed normally afterwards.
struct PngRead {
    QByteArrayView bytes;
    // Never passes bytes.size(), since readBytes checks before it moves on; its subtraction relies
    // on that.
    qsizetype at = 0;
    // Set just before the error is raised, so that decodePng can tell a file cut short from a
    // damaged one.
    bool endsEarly = false;
    QImage image;
    // Pointers into the scan lines of `image`, good only while its pixels stay where they are.
    std::vector<png_bytep> rows;
    QByteArray profile;
    int orientation = 1;
    std::optional<PixelSize> tooLarge;  // the size IHDR gives, when past the limits
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    if (count > static_cast<png_size_t>(read->bytes.size() - read->at)) {
        read->endsEarly = true;
        // png_error does not return: it ends in onError and jumps back to readPng, so the copy
        // below never runs past the end.
        png_error(png, "ends early");
    }
    std::memcpy(out, read->bytes.data() + read->at, count);
    read->at += static_cast<qsizetype>(count);
}

// libpng requires that an error handler never return. The jump lands at the setjmp in readPng.
void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Warnings are swallowed and decoding goes on; libpng's default handler would print them to
// stderr.
void onWarning(png_structp, png_const_charp) {}

// The colours the file describes: an ICC profile, sRGB, or gAMA and cHRM.
QByteArray profileOf(png_structp png, png_infop info) {
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    // The descriptions are tried in order of precision: ICC profile, sRGB chunk, then cHRM and
    // gAMA. The profile's memory belongs to `info`, hence the copy.
    if (png_get_iCCP(png, info, &name, &compression, &profile, &length) != 0 && length > 0)
        return QByteArray(reinterpret_cast<const char*>(profile), static_cast<qsizetype>(length));
    int intent = 0;
    if (png_get_sRGB(png, info, &intent) != 0) return {};
    Chromaticities c = kSrgbChromaticities;
    const bool primaries = png_get_cHRM(png, info, &c.whiteX, &c.whiteY, &c.redX, &c.redY,
                                        &c.greenX, &c.greenY, &c.blueX, &c.blueY) != 0;
    png_fixed_point gamma = 0;
    const bool hasGamma = png_get_gAMA_fixed(png, info, &gamma) != 0 && gamma > 0;
    // A missing or zero gAMA counts as sRGB's curve, and so does a value one step away: 45454 to
    // 45456 all pass.
    const bool srgbGamma = !hasGamma || std::abs(gamma - kSrgbLikeGamma) <= 1;
    if (!primaries && srgbGamma) return {};
    // gAMA stores the encoding exponent times 100000, so 55556 becomes a decoding gamma of about
    // 1.8 and 100000 becomes 1, linear.
    return rgbProfile(c, srgbGamma ? 0 : 100000.0 / gamma);
}

int orientationOf(png_structp png, png_infop info) {
    png_uint_32 length = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(png, info, &length, &exif) == 0 || length == 0) return 1;
    return orientationOfExifBlock(
        QByteArrayView(reinterpret_cast<const char*>(exif), static_cast<qsizetype>(length)));
}

// Reads the picture into `read`; false when libpng gave up. No object with a destructor
// may live in this frame, as libpng leaves it by longjmp.
bool readPng(PngRead& read) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, onError, onWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // An error raised by libpng in the calls below comes back here with a nonzero value, and both
    // structs are freed in this one place.
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &read, readBytes);
    // Must come before png_read_info, which already unpacks the chunks this limit is for.
    png_set_chunk_malloc_max(png, kMostChunkBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Checked before the image and the row pointers are allocated. The structs are freed by hand
    // on this path, as nothing in this frame may have a destructor to do it.
    if (!fitsPictureLimits(width, height)) {
        read.tooLarge = {static_cast<qint64>(width), static_cast<qint64>(height)};
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const int colourType = png_get_color_type(png, info);
    const bool alpha =
        (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    read.profile = profileOf(png, info);
    read.orientation = orientationOf(png, info);
    // Palette, low-depth grey and tRNS are expanded, 16 bits scaled to 8 and grey spread to RGB,
    // so each kind of PNG arrives as 8-bit RGB, with alpha where `alpha` says so.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // ARGB32 is a 32-bit word with alpha on top, which lies in memory as B, G, R, A on a
    // little-endian machine. The filler makes opaque pixels four bytes as well, with 255 in the
    // alpha place.
    png_set_bgr(png);
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
#else
    if (alpha)
        png_set_swap_alpha(png);
    else
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
#endif
    png_set_interlace_handling(png);
    // Puts the transformations asked for above into effect; a row is now 4 * width bytes and fits
    // a scan line of the image.
    png_read_update_info(png, info);
    read.image = QImage(static_cast<int>(width), static_cast<int>(height),
                        alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (read.image.isNull()) png_error(png, "no memory");
    read.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        read.rows[y] = read.image.scanLine(static_cast<int>(y));
    png_read_image(png, read.rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

QImage decodePng(const QByteArray& bytes, QSize fitWithin) {
    PngRead read;
    read.bytes = bytes;
    if (!readPng(read)) {
        // readPng returns false for several reasons; the two it recorded are tried first, and the
        // rest counts as damage.
        if (read.endsEarly) refusePicture(endsEarlyReason(PictureKind::Png));
        if (read.tooLarge)
            checkStoredSize(read.tooLarge->width, read.tooLarge->height, PictureKind::Png);
        refusePicture(damagedReason(PictureKind::Png));
    }
    // The pointers would lead nowhere useful once the image is handed on.
    read.rows.clear();
    return finishedPicture(std::move(read.image), read.profile, read.orientation, fitWithin);
}

}  // namespace platform::picture
