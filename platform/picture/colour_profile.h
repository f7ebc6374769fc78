// SPDX-License-Identifier: GPL-2.0-or-later
// Turns the colours of a picture that carries an ICC profile into sRGB, with Little CMS,
// so that a photo tagged Display P3, Adobe RGB or a print profile looks as it does in
// every other viewer. Pictures without a profile are taken as sRGB and left alone.
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <memory>

namespace platform::picture {

// How the pixels handed to an SrgbConversion are laid out, 8 bits a channel.
enum class PixelLayout {
    Grey,          // one byte a pixel
    Rgb32,         // QImage::Format_RGB32 / Format_ARGB32 (alpha kept as it is)
    Cmyk,          // C, M, Y, K; 255 is full ink
    InvertedCmyk,  // as Photoshop writes CMYK JPEGs: 0 is full ink
};

// A conversion from the colours an ICC profile describes to sRGB, written as
// QImage::Format_RGB32 / ARGB32 pixels.
class SrgbConversion {
public:
    // Null when the profile cannot be read, is not for the layout's colours (RGB, grey or
    // CMYK) or gives no conversion; the picture is then shown as it is.
    static std::unique_ptr<SrgbConversion> fromProfile(QByteArrayView profile, PixelLayout input);
    ~SrgbConversion();
    SrgbConversion(const SrgbConversion&) = delete;
    SrgbConversion& operator=(const SrgbConversion&) = delete;

    // Converts `pixels` pixels from `in` (laid out as given) to sRGB pixels at `out`; `in`
    // and `out` may be the same row for Rgb32.
    void convert(const void* in, void* out, int pixels) const;

private:
    explicit SrgbConversion(void* transform) : transform_(transform) {}
    void* transform_;
};

// Readies Little CMS, for a process that confines itself before it decodes: making the
// first profile reads the time zone file (the C library does that at its first date), which
// a confined process could not open.
void prepareColourManagement();

// Converts an RGB or grey picture (any QImage format) from `profile` to sRGB; returns it
// unchanged when the profile is empty or unusable. The result is RGB32, or ARGB32 with
// the alpha kept.
QImage pictureInSrgb(const QImage& picture, QByteArrayView profile);

}  // namespace platform::picture
