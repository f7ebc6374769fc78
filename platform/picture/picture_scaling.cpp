// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/picture_scaling.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <thread>
#include <vector>

namespace platform::picture {
namespace {

constexpr double kLobes = 3;
constexpr int kWeightBits = 14;  // weights are fixed point, 1 << 14 for 1.0
constexpr int kWeightOne = 1 << kWeightBits;
// Between filtering down and across, a channel keeps 6 bits below its 8, so that
// rounding once in the middle costs nothing visible.
constexpr int kMiddleBits = 6;
constexpr int kMiddleMax = 255 << kMiddleBits;
constexpr int kChannels = 4;
// Below this many filter taps in all a second thread costs more than it saves.
constexpr qint64 kTapsPerThread = qint64{4} << 20;
constexpr unsigned kMostThreads = 8;

double sinc(double x) {
    if (x == 0) return 1;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double lanczos(double x) {
    return std::abs(x) < kLobes ? sinc(x) * sinc(x / kLobes) : 0;
}

// The source pixels and weights that make each pixel along one side.
struct Taps {
    std::vector<int> first;             // first source pixel of each target pixel
    int count = 0;                      // taps per target pixel (some may weigh nothing)
    std::vector<std::int16_t> weights;  // count per target pixel
};

Taps tapsFor(int source, int target) {
    const double scale = static_cast<double>(source) / target;
    const double stretch = std::max(scale, 1.0);  // widened when reducing
    const double support = kLobes * stretch;
    Taps taps;
    taps.count = std::min(source, static_cast<int>(std::ceil(support)) * 2 + 1);
    taps.first.resize(static_cast<size_t>(target));
    taps.weights.assign(static_cast<size_t>(target) * static_cast<size_t>(taps.count), 0);
    std::vector<double> raw(static_cast<size_t>(taps.count));
    for (int i = 0; i < target; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int first =
            std::clamp(static_cast<int>(std::floor(centre - support)) + 1, 0, source - taps.count);
        taps.first[static_cast<size_t>(i)] = first;
        double sum = 0;
        for (int k = 0; k < taps.count; ++k) {
            raw[static_cast<size_t>(k)] = lanczos((first + k - centre) / stretch);
            sum += raw[static_cast<size_t>(k)];
        }
        // Normalised over the pixels inside the picture, the rounding put where it
        // weighs most, so that the weights sum to exactly one.
        std::int16_t* weights = &taps.weights[static_cast<size_t>(i) * taps.count];
        int total = 0;
        int heaviest = 0;
        for (int k = 0; k < taps.count; ++k) {
            weights[k] = static_cast<std::int16_t>(
                std::lround(raw[static_cast<size_t>(k)] / sum * kWeightOne));
            total += weights[k];
            if (weights[k] > weights[heaviest]) heaviest = k;
        }
        weights[heaviest] = static_cast<std::int16_t>(weights[heaviest] + kWeightOne - total);
    }
    return taps;
}

// How many bands of rows to share the work between, each on a thread of its own.
unsigned bandCount(int rows, qint64 tapsInAll) {
    const auto wanted =
        static_cast<unsigned>(std::clamp<qint64>(tapsInAll / kTapsPerThread, 1, kMostThreads));
    // Qt counts the processors the process may run on without reading any file.
    const auto processors = static_cast<unsigned>(std::max(1, QThread::idealThreadCount()));
    return std::min({wanted, processors, static_cast<unsigned>(rows)});
}

// Runs work(band, begin, end) over [0, rows) in `bands` bands, each on a thread of its own
// but the first.
template <typename Work>
void inBands(int rows, unsigned bands, const Work& work) {
    std::vector<std::thread> threads;
    const auto bandStart = [&](unsigned band) {
        return static_cast<int>(qint64{rows} * band / bands);
    };
    for (unsigned band = 1; band < bands; ++band) {
        try {
            threads.emplace_back(work, band, bandStart(band), bandStart(band + 1));
        } catch (const std::system_error&) {  // no thread to be had: this one does it
            work(band, bandStart(band), bandStart(band + 1));
        }
    }
    work(0u, 0, bandStart(1));
    for (std::thread& thread : threads) thread.join();
}

constexpr int kColumnShift = kWeightBits - kMiddleBits;

// sums[i] += weight * row[i] (and + nextWeight * next[i]) over `values` values.
void addWeightedRows(const std::uint8_t* row, const std::uint8_t* next, int weight, int nextWeight,
                     int* sums, int values) {
    int i = 0;
#if defined(__SSE2__)
    // Eight values of both rows at a time, interleaved, multiplied and added in pairs.
    const __m128i pair = _mm_set1_epi32((weight & 0xFFFF) | (nextWeight << 16));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= values; i += 8) {
        const __m128i a =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i)), zero);
        const __m128i b =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(next + i)), zero);
        auto* out = reinterpret_cast<__m128i*>(sums + i);
        _mm_storeu_si128(out, _mm_add_epi32(_mm_loadu_si128(out),
                                            _mm_madd_epi16(_mm_unpacklo_epi16(a, b), pair)));
        _mm_storeu_si128(out + 1, _mm_add_epi32(_mm_loadu_si128(out + 1),
                                                _mm_madd_epi16(_mm_unpackhi_epi16(a, b), pair)));
    }
#endif
    for (; i < values; ++i) sums[i] += weight * row[i] + nextWeight * next[i];
}

// One target row's columns from the source rows above and below it, into `row` (fixed
// point, per channel); `sums` is room for as many values.
void scaleColumns(const QImage& source, const Taps& taps, int y, int* sums, std::uint16_t* row) {
    const int values = source.width() * kChannels;
    std::fill(sums, sums + values, 1 << (kColumnShift - 1));
    const std::int16_t* weights = &taps.weights[static_cast<size_t>(y) * taps.count];
    const int first = taps.first[y];
    for (int k = 0; k < taps.count; k += 2) {
        const bool pair = k + 1 < taps.count;
        addWeightedRows(source.constScanLine(first + k),
                        source.constScanLine(first + (pair ? k + 1 : k)), weights[k],
                        pair ? weights[k + 1] : 0, sums, values);
    }
    for (int i = 0; i < values; ++i)
        row[i] = static_cast<std::uint16_t>(std::clamp(sums[i] >> kColumnShift, 0, kMiddleMax));
}

constexpr int kRowShift = kWeightBits + kMiddleBits;

#if defined(__SSE2__)
// Two taps at a time: their four channels interleaved, multiplied and added in pairs.
void scaleRow(const std::uint16_t* in, const Taps& taps, int width, std::uint8_t* out) {
    const int pairs = taps.count / 2;
    for (int x = 0; x < width; ++x) {
        const std::uint16_t* pixel = in + static_cast<size_t>(taps.first[x]) * kChannels;
        const std::int16_t* weights = &taps.weights[static_cast<size_t>(x) * taps.count];
        __m128i sum = _mm_set1_epi32(1 << (kRowShift - 1));
        for (int k = 0; k < pairs; ++k) {
            const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel + 8 * k));
            const __m128i next =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel + 8 * k + 4));
            const __m128i channels = _mm_unpacklo_epi16(two, next);
            const int pair = (weights[2 * k] & 0xFFFF) | (int{weights[2 * k + 1]} << 16);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(channels, _mm_set1_epi32(pair)));
        }
        if (taps.count % 2 != 0) {
            const __m128i last = _mm_unpacklo_epi16(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel + 8 * pairs)),
                _mm_setzero_si128());
            sum = _mm_add_epi32(
                sum, _mm_madd_epi16(last, _mm_set1_epi32(weights[taps.count - 1] & 0xFFFF)));
        }
        sum = _mm_srai_epi32(sum, kRowShift);
        const __m128i words = _mm_packs_epi32(sum, sum);
        const __m128i bytes = _mm_packus_epi16(words, words);
        const int packed = _mm_cvtsi128_si32(bytes);
        std::memcpy(out + static_cast<size_t>(x) * kChannels, &packed, kChannels);
    }
}
#else
void scaleRow(const std::uint16_t* in, const Taps& taps, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        const std::uint16_t* pixel = in + static_cast<size_t>(taps.first[x]) * kChannels;
        const std::int16_t* weights = &taps.weights[static_cast<size_t>(x) * taps.count];
        int sum[kChannels] = {0, 0, 0, 0};
        for (int k = 0; k < taps.count; ++k)
            for (int c = 0; c < kChannels; ++c) sum[c] += weights[k] * pixel[k * kChannels + c];
        for (int c = 0; c < kChannels; ++c)
            out[x * kChannels + c] = static_cast<std::uint8_t>(
                std::clamp((sum[c] + (1 << (kRowShift - 1))) >> kRowShift, 0, 255));
    }
}
#endif

// What one band needs between filtering down and across: one row, and its sums.
struct BandRow {
    std::vector<int> sums;
    std::vector<std::uint16_t> row;
};

// Target rows [begin, end): each filtered down, then across, so that only one row is
// held between the two.
void scaleBand(const QImage& source, const Taps& down, const Taps& across, BandRow& room,
               QImage& target, int begin, int end) {
    for (int y = begin; y < end; ++y) {
        scaleColumns(source, down, y, room.sums.data(), room.row.data());
        scaleRow(room.row.data(), across, target.width(), target.scanLine(y));
    }
}

// Filtering may leave a colour above its alpha; premultiplied pixels must not be.
void clampToAlpha(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(pixel[x]);
            pixel[x] = qRgba(std::min(qRed(pixel[x]), alpha), std::min(qGreen(pixel[x]), alpha),
                             std::min(qBlue(pixel[x]), alpha), alpha);
        }
    }
}

}  // namespace

QImage scaledPicture(const QImage& picture, QSize size) {
    if (size.isEmpty() || picture.isNull()) return {};
    if (size == picture.size()) return picture;
    const bool alpha = picture.hasAlphaChannel();
    const QImage::Format format =
        alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage source = picture.convertToFormat(format);
    QImage target(size, format);
    if (source.isNull() || target.isNull()) return {};
    const Taps across = tapsFor(source.width(), size.width());
    const Taps down = tapsFor(source.height(), size.height());
    const qint64 taps = qint64{size.height()} * source.width() * down.count +
                        qint64{size.height()} * size.width() * across.count;
    const unsigned bands = bandCount(size.height(), taps);
    // Allocated here: memory freed on a thread of its own makes the C library look up
    // system settings, which the confined helper may not read.
    const size_t values = static_cast<size_t>(source.width()) * kChannels;
    std::vector<BandRow> rooms(
        bands, BandRow{std::vector<int>(values), std::vector<std::uint16_t>(values)});
    inBands(size.height(), bands, [&](unsigned band, int begin, int end) {
        scaleBand(source, down, across, rooms[band], target, begin, end);
    });
    if (alpha) clampToAlpha(target);
    return target;
}

}  // namespace platform::picture
