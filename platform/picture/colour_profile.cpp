// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/colour_profile.h"

#include <lcms2.h>

namespace platform::picture {
namespace {

// QImage's 32-bit formats hold 0xAARRGGBB in native byte order.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr cmsUInt32Number kRgb32Format = TYPE_BGRA_8;
#else
constexpr cmsUInt32Number kRgb32Format = TYPE_ARGB_8;
#endif

// Little CMS handles are plain void pointers; owning them this way closes the profiles on every
// early return.
struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(static_cast<cmsHPROFILE>(profile)); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

cmsColorSpaceSignature colourSpaceOf(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Grey:
            return cmsSigGrayData;
        case PixelLayout::Rgb32:
            return cmsSigRgbData;
        case PixelLayout::Cmyk:
        case PixelLayout::InvertedCmyk:
            return cmsSigCmykData;
    }
    return cmsSigRgbData;
}

cmsUInt32Number formatOf(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Grey:
            return TYPE_GRAY_8;
        case PixelLayout::Rgb32:
            return kRgb32Format;
        case PixelLayout::Cmyk:
            return TYPE_CMYK_8;
        case PixelLayout::InvertedCmyk:
            // The reversed format makes Little CMS read 0 as full ink, so the rows need no
            // inverting beforehand.
            return TYPE_CMYK_8_REV;
    }
    return kRgb32Format;
}

// Little CMS reports a damaged profile through this handler; a damaged profile is simply
// not used, so nothing is said.
void ignoreProfileErrors(cmsContext, cmsUInt32Number, const char*) {}

}  // namespace

// Opens the profile, checks it against the layout and builds a transform to sRGB; a failure at any
// step gives null. Only the transform outlives the call: both profiles are closed on return, which
// Little CMS permits once the transform exists.
std::unique_ptr<SrgbConversion> SrgbConversion::fromProfile(QByteArrayView profile,
                                                            PixelLayout input) {
    if (profile.isEmpty()) return nullptr;
    cmsSetLogErrorHandler(ignoreProfileErrors);
    const Profile source(
        cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
    // The profile's colour space must agree with the pixel format named below: a CMYK profile, for
    // instance, cannot take Rgb32 pixels.
    if (!source || cmsGetColorSpace(source.get()) != colourSpaceOf(input)) return nullptr;
    const Profile srgb(cmsCreate_sRGBProfile());
    if (!srgb) return nullptr;
    // The alpha of an RGB picture goes through untouched.
    const cmsUInt32Number flags = input == PixelLayout::Rgb32 ? cmsFLAGS_COPY_ALPHA : 0;
    cmsHTRANSFORM transform = cmsCreateTransform(source.get(), formatOf(input), srgb.get(),
                                                 kRgb32Format, INTENT_PERCEPTUAL, flags);
    if (transform == nullptr) return nullptr;
    // The constructor is private, out of reach of std::make_unique.
    return std::unique_ptr<SrgbConversion>(new SrgbConversion(transform));
}

SrgbConversion::~SrgbConversion() {
    cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_));
}

// The count is cast to unsigned, so it must not be negative.
void SrgbConversion::convert(const void* in, void* out, int pixels) const {
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_), in, out,
                   static_cast<cmsUInt32Number>(pixels));
}

void prepareColourManagement() {
    cmsSetLogErrorHandler(ignoreProfileErrors);
    // The profile is closed at once; only the work done in making it matters.
    cmsCloseProfile(cmsCreate_sRGBProfile());
}

// Tries the profile as RGB first and as grey second, then converts row by row into a new image. A
// grey profile on a coloured picture fails both ways, and the picture comes back as it was.
QImage pictureInSrgb(const QImage& picture, QByteArrayView profile) {
    if (profile.isEmpty()) return picture;
    // A grey profile fits only a grey picture; an RGB profile any.
    bool grey = false;
    auto conversion = SrgbConversion::fromProfile(profile, PixelLayout::Rgb32);
    // Pictures with alpha are kept out because the one-byte grey rows could not carry it.
    if (!conversion && picture.isGrayscale() && !picture.hasAlphaChannel()) {
        conversion = SrgbConversion::fromProfile(profile, PixelLayout::Grey);
        grey = true;
    }
    if (!conversion) return picture;
    // The output is 32-bit even for grey input, since the transform writes only that format.
    const QImage::Format rgbFormat =
        picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage source = picture.convertToFormat(grey ? QImage::Format_Grayscale8 : rgbFormat);
    QImage converted(picture.size(), rgbFormat);
    // QImage reports a failed allocation as a null image; the unconverted picture is returned
    // then.
    if (source.isNull() || converted.isNull()) return picture;
    // Rows are converted one at a time because QImage pads them to four bytes: a grey row 5 pixels
    // wide takes up 8.
    for (int y = 0; y < picture.height(); ++y)
        conversion->convert(source.constScanLine(y), converted.scanLine(y), picture.width());
    return converted;
}

}  // namespace platform::picture
