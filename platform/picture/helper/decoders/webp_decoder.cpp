// SPDX-License-Identifier: GPL-2.0-or-later
#include <webp/decode.h>
#include <webp/demux.h>

#include <QPainter>
#include <memory>

#include "platform/picture/helper/decoders/finished_picture.h"
#include "platform/picture/helper/decoders/helper_decoders.h"
#include "platform/picture/picture_error.h"

namespace platform::picture {
namespace {

// Decodes a WebP picture, or the first frame of an animation, into a QImage the size of the
// canvas. decodeWebp lets libwebp's demuxer split the file, checks the canvas size and that the
// file is whole, and has decodedFrame decode the pixels. The ICC profile and Exif orientation come
// from chunkNamed and go with the image to finishedPicture. The demuxer, frame and chunk point
// into the caller's bytes, so these must stay unchanged until decodeWebp returns.
struct DemuxerDeleter {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};
struct FrameReleaser {
    void operator()(WebPIterator* frame) const { WebPDemuxReleaseIterator(frame); }
};
struct ChunkReleaser {
    void operator()(WebPChunkIterator* chunk) const { WebPDemuxReleaseChunkIterator(chunk); }
};

// Gives the first chunk of that name, as the demuxer counts from 1, or an empty array when there
// is none. The payload is copied, because the iterator is released on return.
QByteArray chunkNamed(WebPDemuxer* demuxer, const char* fourcc) {
    WebPChunkIterator chunk{};
    if (!WebPDemuxGetChunk(demuxer, fourcc, 1, &chunk)) return {};
    const std::unique_ptr<WebPChunkIterator, ChunkReleaser> release(&chunk);
    return QByteArray(reinterpret_cast<const char*>(chunk.chunk.bytes),
                      static_cast<qsizetype>(chunk.chunk.size));
}

// The frame's pixels as QImage::Format_ARGB32 lays them out in memory.
QImage decodedFrame(const WebPIterator& frame) {
    QImage image(frame.width, frame.height, QImage::Format_ARGB32);
    if (image.isNull()) throw std::bad_alloc();
    const auto decode =
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        WebPDecodeBGRAInto;
#else
        WebPDecodeARGBInto;
#endif
    // Decodes straight into the image's own memory. The size and stride passed along let libwebp
    // refuse a buffer too small for the frame instead of writing past it.
    if (decode(frame.fragment.bytes, frame.fragment.size, image.bits(),
               static_cast<size_t>(image.sizeInBytes()),
               static_cast<int>(image.bytesPerLine())) == nullptr)
        refusePicture(frame.complete ? damagedReason(PictureKind::Webp)
                                     : endsEarlyReason(PictureKind::Webp));
    return image;
}

}  // namespace

QImage decodeWebp(const QByteArray& bytes, QSize fitWithin) {
    const WebPData data{reinterpret_cast<const uint8_t*>(bytes.constData()),
                        static_cast<size_t>(bytes.size())};
    WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
    // The partial demuxer is used for its `state`, which tells a file that stops early from one
    // that is malformed.
    const std::unique_ptr<WebPDemuxer, DemuxerDeleter> demuxer(WebPDemuxPartial(&data, &state));
    if (!demuxer || state < WEBP_DEMUX_PARSED_HEADER) {
        // Still parsing the header means that the bytes ran out before the canvas size was known.
        if (state == WEBP_DEMUX_PARSING_HEADER) refusePicture(endsEarlyReason(PictureKind::Webp));
        refusePicture(damagedReason(PictureKind::Webp));
    }
    const int width = static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH));
    const int height = static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT));
    // Comes before the test for a whole file, so the size is judged first even when the file is
    // cut short.
    checkStoredSize(width, height, PictureKind::Webp);
    if (state != WEBP_DEMUX_DONE) refusePicture(endsEarlyReason(PictureKind::Webp));

    // An animation shows its first frame, drawn where it stands on the empty canvas.
    WebPIterator frame{};
    if (!WebPDemuxGetFrame(demuxer.get(), 1, &frame))
        refusePicture(damagedReason(PictureKind::Webp));
    const std::unique_ptr<WebPIterator, FrameReleaser> release(&frame);
    QImage image = decodedFrame(frame);
    const bool coversCanvas = frame.x_offset == 0 && frame.y_offset == 0 && frame.width == width &&
                              frame.height == height;
    // A frame may cover just part of the canvas: one of 50 x 50 at (10, 20) on a 100 x 100 canvas
    // leaves the rest transparent. The result therefore keeps its alpha even if the frame has
    // none.
    if (!coversCanvas) {
        QImage canvas(width, height, QImage::Format_ARGB32);
        if (canvas.isNull()) throw std::bad_alloc();
        // A new QImage holds undefined pixels, so the part outside the frame has to be cleared.
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        // Copies the frame's pixels, alpha included, in place of blending them with the canvas.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(frame.x_offset, frame.y_offset, image);
        // The painter must let go of the canvas before the canvas is shared with `image`.
        painter.end();
        image = canvas;
    } else if (!frame.has_alpha) {
        // Changes only the format label, without copying, so that later steps treat the picture as
        // opaque.
        image.reinterpretAsFormat(QImage::Format_RGB32);  // every alpha is 255
    }
    return finishedPicture(std::move(image), chunkNamed(demuxer.get(), "ICCP"),
                           orientationOfExifBlock(chunkNamed(demuxer.get(), "EXIF")), fitWithin);
}

}  // namespace platform::picture
