// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/helper/decoders/hdr_tone_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

namespace platform::picture {
namespace {

// Turns PQ or HLG samples into 8-bit sRGB, with linear light counted so that 1.0 is SDR white.
// hdrToSrgb() first builds two tables, from code to light and from light to sRGB byte, and one
// matrix from the picture's primaries through XYZ to sRGB. Each pixel then passes the code table,
// for HLG a gain, the matrix, the roll-off and the byte table.
constexpr double kSdrWhiteNits = 203;  // BT.2408's reference white
constexpr double kPeakNits = 1000;     // what most HDR photos are mastered for
constexpr double kKnee = 0.75;         // below this share of white, nothing is changed
// Near black the sRGB curve rises by 12.92 * 255 / 4096 = 0.8 levels a step, so no dark level is
// skipped; below about 3295 steps some would be.
constexpr int kEncodeSteps = 4096;

using Matrix = std::array<std::array<double, 3>, 3>;

// On a column vector `b` acts first, then `a`, so the order of the arguments matters.
Matrix multiplied(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) m[i][j] += a[i][k] * b[k][j];
    return m;
}

Matrix inverted(const Matrix& m) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Row and column are swapped here, which gives the transposed cofactors, and the
            // cyclic indices bring each sign with them.
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            r[i][j] = (m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1]) / det;
        }
    return r;
}

// RGB of the primaries to CIE XYZ, white at Y = 1.
Matrix rgbToXyz(const Chromaticities& c) {
    const auto column = [](double x, double y) { return std::array{x / y, 1.0, (1 - x - y) / y}; };
    const auto r = column(c.redX, c.redY), g = column(c.greenX, c.greenY),
               b = column(c.blueX, c.blueY), w = column(c.whiteX, c.whiteY);
    const Matrix primaries{{{r[0], g[0], b[0]}, {r[1], g[1], b[1]}, {r[2], g[2], b[2]}}};
    const Matrix inverse = inverted(primaries);
    std::array<double, 3> scale{};
    // Solves for the strength of each primary at which RGB (1, 1, 1) adds up to the white point.
    for (int i = 0; i < 3; ++i)
        scale[i] = inverse[i][0] * w[0] + inverse[i][1] * w[1] + inverse[i][2] * w[2];
    Matrix m = primaries;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] *= scale[j];
    return m;
}

// SMPTE ST 2084: a code's light in nits.
double pqNits(double code) {
    constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128, c1 = 3424.0 / 4096,
                     c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
    const double p = std::pow(code, 1 / m2);
    // At code 0 the difference is negative, and a fractional power of it would be NaN, hence the
    // max. Code 1 gives a quotient of 1, so 10000 nits.
    return 10000 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
}

// BT.2100 HLG: a code's scene light, 0 to 1.
double hlgScene(double code) {
    constexpr double a = 0.17883277, b = 1 - 4 * a, c = 0.5 - a * std::log(4 * a);
    // Both branches meet at code 0.5 with 1/12; code 1 gives 1.
    return code <= 0.5 ? code * code / 3 : (std::exp((code - c) / a) + b) / 12;
}

// Above the knee, an extended Reinhard curve that meets the line there with its slope and
// reaches white at the peak.
double rolledOff(double value, double peak) {
    if (value <= kKnee) return value;
    const double x = (value - kKnee) / (1 - kKnee);
    const double top = (peak - kKnee) / (1 - kKnee);
    // For a peak of 4.93, SDR white (1.0) has x = 1 and comes out at about 0.875. Values past the
    // peak come out above 1, so the caller has to cap them.
    return kKnee + (1 - kKnee) * x * (1 + x / (top * top)) / (1 + x);
}

}  // namespace

QImage hdrToSrgb(const HdrPixels& pixels, HdrTransfer transfer, const Chromaticities& primaries) {
    QImage image(pixels.width, pixels.height,
                 pixels.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) throw std::bad_alloc();
    const int top = (1 << pixels.bits) - 1;
    std::vector<double> light(static_cast<std::size_t>(top) + 1);
    for (int code = 0; code <= top; ++code) {
        const double e = double(code) / top;
        // PQ is absolute, so 203 nits become 1.0 here; HLG stays scene light until its gain is
        // applied per pixel.
        light[code] = transfer == HdrTransfer::Pq ? pqNits(e) / kSdrWhiteNits : hlgScene(e);
    }
    std::array<std::uint8_t, kEncodeSteps + 1> encoded{};
    for (int i = 0; i <= kEncodeSteps; ++i) {
        const double v = double(i) / kEncodeSteps;
        const double s = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        encoded[i] = static_cast<std::uint8_t>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
    }
    const Matrix toXyz = rgbToXyz(primaries);
    const Matrix toSrgb = multiplied(inverted(rgbToXyz(kSrgbChromaticities)), toXyz);
    const double peak = kPeakNits / kSdrWhiteNits;
    const int channels = pixels.alpha ? 4 : 3;
    for (int y = 0; y < pixels.height; ++y) {
        // The stride counts bytes, so the row is found through a char pointer before samples are
        // read.
        const auto* in = reinterpret_cast<const std::uint16_t*>(
            reinterpret_cast<const char*>(pixels.data) + qsizetype{y} * pixels.strideBytes);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels.width; ++x, in += channels) {
            double rgb[3];
            // A sample above `top` would index past the table; at 10 bits, 1500 is read as 1023.
            for (int i = 0; i < 3; ++i) rgb[i] = light[std::min<int>(in[i], top)];
            if (transfer == HdrTransfer::Hlg) {
                // The system gamma of a 1000-nit screen, on the scene's luminance.
                const double luminance =
                    toXyz[1][0] * rgb[0] + toXyz[1][1] * rgb[1] + toXyz[1][2] * rgb[2];
                // Grey at code 0.5 has luminance 1/12, so a gain of about 3.0, and lands at 0.25
                // of SDR white; full white lands at the peak, 4.93.
                const double gain = kPeakNits / kSdrWhiteNits * std::pow(luminance, 0.2);
                for (double& v : rgb) v *= gain;
            }
            double srgb[3];
            // Colours outside sRGB give negative shares, which are cut to 0.
            for (int i = 0; i < 3; ++i)
                srgb[i] = std::max(
                    0.0, toSrgb[i][0] * rgb[0] + toSrgb[i][1] * rgb[1] + toSrgb[i][2] * rgb[2]);
            const double largest = std::max({srgb[0], srgb[1], srgb[2]});
            // One scale for all three channels, taken from the largest, keeps their ratios and so
            // the hue.
            const double scale = largest > kKnee ? rolledOff(largest, peak) / largest : 1;
            int level[3];
            // The cap at 1.0 keeps the index within the table's last entry, 4096.
            for (int i = 0; i < 3; ++i)
                level[i] = encoded[static_cast<int>(
                    std::lround(std::min(srgb[i] * scale, 1.0) * kEncodeSteps))];
            // Alpha is scaled linearly and rounded, past the tone curve: 512 of 1023 becomes 128.
            const int alpha =
                pixels.alpha ? (int(std::min<int>(in[3], top)) * 255 + top / 2) / top : 255;
            out[x] = qRgba(level[0], level[1], level[2], alpha);
        }
    }
    return image;
}

}  // namespace platform::picture
