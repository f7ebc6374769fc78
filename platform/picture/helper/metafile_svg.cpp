// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/helper/metafile_svg.h"

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <cstdlib>
#include <memory>

#include "platform/picture/helper/wmf_repair.h"
#include "platform/picture/metafile_header.h"
#include "platform/picture/picture_limits.h"

namespace platform::picture {

// Turns metafiles into SVG text held in memory, through libemf2svg for EMF and libwmf for WMF.
// Both functions take the file by mutable reference because the libraries want writable bytes, and
// wmfToSvg also repairs the file before opening it. Each library allocates its own output, so the
// result is copied or rewritten before that memory goes. A library error or an empty output gives
// nullopt.
std::optional<QByteArray> emfToSvg(QByteArray& emf, QSize size) {
    generatorOptions options{};
    options.nameSpace = const_cast<char*>("");
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = size.width();
    options.imgHeight = size.height();
    char* out = nullptr;
    size_t outLength = 0;
    const int ok = emf2svg(emf.data(), static_cast<size_t>(emf.size()), &out, &outLength, &options);
    // Takes the buffer before the checks, so that it is freed even when the conversion failed
    // after allocating; a null pointer is not passed to free.
    std::unique_ptr<char, decltype(&std::free)> owned(out, &std::free);
    if (!ok || out == nullptr || outLength == 0) return std::nullopt;
    return QByteArray(out, static_cast<qsizetype>(outLength));
}

namespace {

// Lets every return after creation destroy the API, and with it the memory libwmf allocated from
// it.
struct WmfApiDeleter {
    void operator()(wmfAPI* api) const { wmf_api_destroy(api); }
};

}  // namespace

std::optional<SvgDrawing> wmfToSvg(QByteArray& wmf, std::optional<QSize> size) {
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    wmfAPI* rawApi = nullptr;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL;
    if (wmf_api_create(&rawApi, flags, &options) != wmf_E_None) {
        // A failed creation can still leave an API behind, and no unique_ptr owns it yet.
        if (rawApi != nullptr) wmf_api_destroy(rawApi);
        return std::nullopt;
    }
    std::unique_ptr<wmfAPI, WmfApiDeleter> api(rawApi);
    // Must come before the data pointer is taken: a change to the array may move its bytes, and
    // libwmf goes on reading from that pointer until the play ends, so `wmf` must not change after
    // this.
    neutraliseRegions(wmf);
    auto* bytes = reinterpret_cast<unsigned char*>(wmf.data());
    if (wmf_mem_open(api.get(), bytes, static_cast<long>(wmf.size())) != wmf_E_None)
        return std::nullopt;
    wmfD_Rect bbox{};
    // The scan finds the drawing's extent without drawing; the device and wmf_play below both need
    // it.
    if (wmf_scan(api.get(), 0, &bbox) != wmf_E_None) return std::nullopt;

    QSize drawnSize;
    if (size) {
        drawnSize = *size;
    } else {
        unsigned int width = 0;
        unsigned int height = 0;
        const double dpi = kMetafilePixelsPerInch;
        if (wmf_display_size(api.get(), &width, &height, dpi, dpi) != wmf_E_None)
            return std::nullopt;
        constexpr auto kMaxSide = static_cast<unsigned int>(kMaxPictureSide);
        // Checked while still unsigned, so that a huge side cannot turn negative in the casts to
        // int.
        if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
        drawnSize = QSize(static_cast<int>(width), static_cast<int>(height));
    }

    wmf_svg_t* device = WMF_SVG_GetData(api.get());
    device->out = wmf_stream_create(api.get(), nullptr);
    device->Description = const_cast<char*>("");
    device->bbox = bbox;
    device->width = static_cast<unsigned int>(drawnSize.width());
    device->height = static_cast<unsigned int>(drawnSize.height());
    // Puts bitmaps into the SVG itself, as the result is a single document with no files beside
    // it.
    device->flags |= WMF_SVG_INLINE_IMAGES;
    const wmf_error_t played = wmf_play(api.get(), 0, &bbox);

    char* out = nullptr;
    unsigned long outLength = 0;
    // Closing the stream is what hands over the text and its length, so it comes before the check
    // of `played` and also happens after a failed play.
    wmf_stream_destroy(api.get(), device->out, &out, &outLength);
    // The stream's memory belongs to libwmf's allocator and goes with the API.
    if (played != wmf_E_None || out == nullptr || outLength == 0) return std::nullopt;
    return SvgDrawing{wellFormedWmfSvg(QByteArrayView(out, static_cast<qsizetype>(outLength))),
                      drawnSize};
}

}  // namespace platform::picture
