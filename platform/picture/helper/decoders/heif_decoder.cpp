// SPDX-License-Identifier: GPL-2.0-or-later
#include <libheif/heif.h>

#include <memory>

#include "platform/picture/helper/decoders/finished_picture.h"
#include "platform/picture/helper/decoders/hdr_tone_map.h"
#include "platform/picture/helper/decoders/helper_decoders.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_kind.h"
#include "platform/picture/picture_limits.h"

namespace platform::picture {
namespace {

// Decodes a HEIF or AVIF picture held in memory into an sRGB QImage through libheif. decodeHeif
// opens the bytes, checks the stored size before it decodes a pixel, and asks coloursOf for an ICC
// profile or for what tone mapping needs. Samples of more than 8 bits then go through hdrToSrgb or
// roundedTo8Bits, the others through eightBitImage, and finishedPicture takes the result with the
// profile. Error codes returned to decodeHeif pass through check, which turns them into
// exceptions, so libheif's objects are held in unique_ptr with the small freeing structs.
struct ContextFreer {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleReleaser {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageReleaser {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFreer {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
struct NclxFreer {
    void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};

// The order of the tests matters: the subcode for the limit has to be looked at before the general
// memory code, or a picture that is too large would end as std::bad_alloc. What no test recognises
// counts as damage.
[[noreturn]] void refuseFor(const heif_error& error, PictureKind kind) {
    // libheif tells a size past its limit as a lack of memory with this subcode.
    if (error.subcode == heif_suberror_Security_limit_exceeded) throw PictureTooLarge();
    if (error.code == heif_error_Memory_allocation_error) throw std::bad_alloc();
    if (error.subcode == heif_suberror_End_of_data) refusePicture(endsEarlyReason(kind));
    if (error.code == heif_error_Unsupported_feature ||
        error.code == heif_error_Unsupported_filetype)
        refusePicture(unshownLayoutReason(kind));
    refusePicture(damagedReason(kind));
}

void check(const heif_error& error, PictureKind kind) {
    if (error.code != heif_error_Ok) refuseFor(error, kind);
}

// How the colours are told: an ICC profile, or the video way (nclx: primaries and
// transfer); nothing for sRGB.
struct HeifColours {
    QByteArray profile;
    // When this is set, `profile` stays empty and hdrToSrgb works from `transfer` and `primaries`
    // instead; `transfer` means nothing while it is false.
    bool hdr = false;
    HdrTransfer transfer = HdrTransfer::Pq;
    Chromaticities primaries = kSrgbChromaticities;
};

Chromaticities primariesOf(const heif_color_profile_nclx& nclx) {
    return {nclx.color_primary_red_x,   nclx.color_primary_red_y,  nclx.color_primary_green_x,
            nclx.color_primary_green_y, nclx.color_primary_blue_x, nclx.color_primary_blue_y,
            nclx.color_primary_white_x, nclx.color_primary_white_y};
}

// An ICC profile wins over nclx, and with one present `hdr` stays false. Where neither can be
// read, the defaults stand and the picture is taken for sRGB.
HeifColours coloursOf(const heif_image_handle* handle) {
    HeifColours colours;
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        colours.profile.resize(
            static_cast<qsizetype>(heif_image_handle_get_raw_color_profile_size(handle)));
        // A profile that cannot be read is dropped rather than refused, so the picture still
        // shows, as sRGB.
        if (heif_image_handle_get_raw_color_profile(handle, colours.profile.data()).code !=
            heif_error_Ok)
            colours.profile.clear();
        return colours;
    }
    heif_color_profile_nclx* got = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle, &got).code != heif_error_Ok)
        return colours;
    // libheif allocates the nclx struct for the caller, so it is owned from here on and freed on
    // each return below.
    const std::unique_ptr<heif_color_profile_nclx, NclxFreer> nclx(got);
    colours.primaries = primariesOf(*nclx);
    const auto transfer = nclx->transfer_characteristics;
    colours.hdr = transfer == heif_transfer_characteristic_ITU_R_BT_2100_0_PQ ||
                  transfer == heif_transfer_characteristic_ITU_R_BT_2100_0_HLG;
    colours.transfer = transfer == heif_transfer_characteristic_ITU_R_BT_2100_0_HLG
                           ? HdrTransfer::Hlg
                           : HdrTransfer::Pq;
    const auto primaries = nclx->color_primaries;
    const bool srgbPrimaries = primaries == heif_color_primaries_ITU_R_BT_709_5 ||
                               primaries == heif_color_primaries_unspecified;
    // No profile is built for HDR, as hdrToSrgb converts the primaries itself, nor for sRGB's own
    // primaries, unless the transfer is linear: such samples would look far too dark if shown
    // unconverted.
    if (colours.hdr || (srgbPrimaries && transfer != heif_transfer_characteristic_linear))
        return colours;
    // BT.709, BT.601 and BT.2020's own curves are shown with sRGB's, as screens show them.
    const double gamma = transfer == heif_transfer_characteristic_linear                      ? 1
                         : transfer == heif_transfer_characteristic_ITU_R_BT_470_6_System_M   ? 2.2
                         : transfer == heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G ? 2.8
                                                                                              : 0;
    // A gamma of 0 asks rgbProfile for sRGB's curve, so a BT.2020 picture with its own curve gets
    // wide primaries and the sRGB curve, while a linear one gets gamma 1.
    colours.profile = rgbProfile(colours.primaries, gamma);
    return colours;
}

// Samples of more than 8 bits, rounded to 8.
QImage roundedTo8Bits(const std::uint16_t* data, int stride, int width, int height, int bits,
                      bool alpha) {
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) throw std::bad_alloc();
    // The highest level of the depth, 1023 for 10 bits. Adding half of it before the division
    // rounds to nearest: 512 gives (512 * 255 + 511) / 1023 = 128. Even at 16 bits the product
    // stays near 16.7 million, well inside an int.
    const int top = (1 << bits) - 1;
    const auto level = [top](std::uint16_t v) {
        // A 16-bit word can hold more than `bits` allows; without the clamp such a sample would
        // pass 255 and spill into the neighbouring channel in qRgba.
        return (std::min<int>(v, top) * 255 + top / 2) / top;
    };
    const int channels = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes, not samples, and rows may be padded, so each row start is
        // reached through a char pointer.
        const auto* in = reinterpret_cast<const std::uint16_t*>(
            reinterpret_cast<const char*>(data) + qsizetype{y} * stride);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += channels)
            out[x] = qRgba(level(in[0]), level(in[1]), level(in[2]), alpha ? level(in[3]) : 255);
    }
    return image;
}

QImage eightBitImage(const std::uint8_t* data, int stride, int width, int height, bool alpha) {
    // The view only borrows libheif's plane. The conversion below changes the format in both cases
    // and so gives an image with memory of its own, which may outlive the plane.
    const QImage view(data, width, height, stride,
                      alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QImage image = view.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) throw std::bad_alloc();
    return image;
}

}  // namespace

void prepareHelperDecoders() {
    heif_init(nullptr);  // registers the built-in decoders; it opens no file
}

QImage decodeHeif(const QByteArray& bytes, QSize fitWithin, PictureKind kind) {
    const std::unique_ptr<heif_context, ContextFreer> context(heif_context_alloc());
    if (!context) throw std::bad_alloc();
    // Set before the bytes are read, so that the limit already holds while libheif parses the
    // file.
    heif_context_set_maximum_image_size_limit(context.get(), kMaxPictureSide);
    // The context keeps pointing into `bytes`, which must therefore stay alive and unchanged until
    // the context is freed at the end of this function.
    check(heif_context_read_from_memory_without_copy(context.get(), bytes.constData(),
                                                     static_cast<size_t>(bytes.size()), nullptr),
          kind);
    heif_image_handle* got = nullptr;
    check(heif_context_get_primary_image_handle(context.get(), &got), kind);
    const std::unique_ptr<heif_image_handle, HandleReleaser> handle(got);
    // The header's size is judged before decoding, which is where the memory for the pixels is
    // taken.
    checkStoredSize(heif_image_handle_get_width(handle.get()),
                    heif_image_handle_get_height(handle.get()), kind);
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    const int bits = heif_image_handle_get_luma_bits_per_pixel(handle.get());
    const bool deep = bits > 8;
    const HeifColours colours = coloursOf(handle.get());

    const std::unique_ptr<heif_decoding_options, OptionsFreer> options(
        heif_decoding_options_alloc());
    if (!options) throw std::bad_alloc();
    // The rotation, mirroring and crop of the container are applied (and Exif's orientation,
    // which a phone also writes, is not: it says the same again).
    options->ignore_transformations = 0;
    // Interleaved output gives one plane: 3 or 4 bytes a pixel for 8-bit pictures, 6 or 8 for
    // deeper ones, whose samples each fill a 16-bit word.
    const heif_chroma chroma =
        deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
             : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    heif_image* decodedImage = nullptr;
    check(
        heif_decode_image(handle.get(), &decodedImage, heif_colorspace_RGB, chroma, options.get()),
        kind);
    // Owned at once, so that the refusal below frees the decoded image too.
    std::unique_ptr<heif_image, ImageReleaser> decoded(decodedImage);
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    if (plane == nullptr || width <= 0 || height <= 0) refusePicture(damagedReason(kind));
    // The range is the number of bits that carry the value, such as 10, and not the 16 bits each
    // sample is stored in. Scaling by 16 would turn a 10-bit picture almost black.
    const int sampleBits =
        deep ? heif_image_get_bits_per_pixel_range(decoded.get(), heif_channel_interleaved) : 8;
    const auto* words = reinterpret_cast<const std::uint16_t*>(plane);
    QImage image;
    if (deep && colours.hdr) {
        image = hdrToSrgb({words, stride, width, height, sampleBits, alpha}, colours.transfer,
                          colours.primaries);
    } else {
        image = deep ? roundedTo8Bits(words, stride, width, height, sampleBits, alpha)
                     : eightBitImage(plane, stride, width, height, alpha);
    }
    // Both branches have copied the pixels into `image`; `plane` and `words` point to freed memory
    // after this line.
    decoded.reset();  // its memory goes before the reduction needs its own
    // The orientation is 1, upright, because libheif has already applied the container's rotation;
    // a turn here would be a second one. For a tone-mapped picture the profile is empty, so its
    // colours are not converted twice.
    return finishedPicture(std::move(image), colours.profile, 1, fitWithin);
}

}  // namespace platform::picture
