// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/forms/picture_scaling.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace platform::forms {
namespace {

// Resamples an image to a given size with a Lanczos filter, one axis at a time. The weights for
// each result column and row are worked out once, then applied along the rows into a float buffer
// and down its columns into the result. Rounding to bytes waits until the second pass, so the
// first loses nothing to it.
constexpr double kLobes = 3;
constexpr int kChannels = 4;

// Near zero the quotient would be 0/0, so its limit, 1, is returned.
double sinc(double x) {
    if (std::abs(x) < 1e-9) return 1;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double lanczos(double x) {
    return std::abs(x) < kLobes ? sinc(x) * sinc(x / kLobes) : 0;
}

// The source pixels that make one result pixel along one axis, and their weights.
struct Taps {
    // weights[k] belongs to source pixel first + k.
    int first = 0;
    std::vector<float> weights;
};

// Pixel centres line up: result pixel i covers the source from i * scale to (i + 1) * scale.
std::vector<Taps> tapsFor(int from, int to) {
    const double scale = static_cast<double>(from) / to;
    const double stretch = std::max(1.0, scale);  // the filter widens as the picture shrinks
    const double reach = kLobes * stretch;
    std::vector<Taps> all(to);
    for (int i = 0; i < to; ++i) {
        // The half pixels convert between indices and centres: from 4 pixels to 2, scale is 2 and
        // result pixel 0 has its centre at 0.5, midway between source pixels 0 and 1.
        const double centre = (i + 0.5) * scale - 0.5;
        // Pixels exactly at the filter's reach weigh nothing and are left out; the range is also
        // cut at the picture's edges.
        const int first = std::max(0, static_cast<int>(std::floor(centre - reach)) + 1);
        const int last = std::min(from - 1, static_cast<int>(std::ceil(centre + reach)) - 1);
        Taps& taps = all[i];
        taps.first = first;
        double sum = 0;
        for (int s = first; s <= last; ++s) {
            const double w = lanczos((s - centre) / stretch);
            taps.weights.push_back(static_cast<float>(w));
            sum += w;
        }
        // Weights that add up to 1 keep a flat colour unchanged, also at the edges, where part of
        // the filter is cut off.
        for (float& w : taps.weights) w = static_cast<float>(w / sum);
    }
    return all;
}

// The filter's negative lobes can push a sum below 0 or above 255, which would wrap in a byte.
std::uint8_t toByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

QImage scaledPicture(const QImage& image, QSize size) {
    if (image.isNull() || size.isEmpty()) return {};
    // Premultiplied colour keeps transparent pixels from tinting their neighbours; both formats
    // take four bytes a pixel, as kChannels requires.
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage source = image.convertToFormat(format);
    const int width = source.width();
    const int height = source.height();
    const std::vector<Taps> across = tapsFor(width, size.width());
    const std::vector<Taps> down = tapsFor(height, size.height());

    // Rows first, at the result's width, then columns.
    std::vector<float> rows(static_cast<size_t>(height) * size.width() * kChannels);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* line = source.constScanLine(y);
        float* out = &rows[static_cast<size_t>(y) * size.width() * kChannels];
        for (int x = 0; x < size.width(); ++x) {
            const Taps& taps = across[x];
            float sum[kChannels] = {};
            const std::uint8_t* pixel = line + static_cast<size_t>(taps.first) * kChannels;
            for (float w : taps.weights) {
                for (int c = 0; c < kChannels; ++c) sum[c] += w * pixel[c];
                pixel += kChannels;
            }
            std::copy(sum, sum + kChannels, out + static_cast<size_t>(x) * kChannels);
        }
    }

    QImage result(size, format);
    const size_t rowFloats = static_cast<size_t>(size.width()) * kChannels;
    std::vector<float> sum(rowFloats);
    for (int y = 0; y < size.height(); ++y) {
        const Taps& taps = down[y];
        std::fill(sum.begin(), sum.end(), 0.0F);
        for (size_t k = 0; k < taps.weights.size(); ++k) {
            const float w = taps.weights[k];
            const float* in = &rows[(taps.first + k) * rowFloats];
            for (size_t i = 0; i < rowFloats; ++i) sum[i] += w * in[i];
        }
        std::uint8_t* out = result.scanLine(y);
        for (size_t i = 0; i < rowFloats; ++i) out[i] = toByte(sum[i]);
        if (format == QImage::Format_RGB32) continue;
        // Premultiplied colour never exceeds its alpha, whatever the filter's negative lobes did.
        for (size_t i = 0; i < rowFloats; i += kChannels) {
            const std::uint8_t alpha = out[i + 3];
            for (int c = 0; c < 3; ++c) out[i + c] = std::min(out[i + c], alpha);
        }
    }
    if (format == QImage::Format_RGB32) {
        for (int y = 0; y < size.height(); ++y) {
            // Format_RGB32 wants 0xff in its unused byte, which was filtered like a colour, so it
            // is set outright.
            auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
            for (int x = 0; x < size.width(); ++x) line[x] |= 0xff000000U;
        }
    }
    return result;
}

}  // namespace platform::forms
