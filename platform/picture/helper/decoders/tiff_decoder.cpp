// SPDX-License-Identifier: GPL-2.0-or-later
#include <tiffio.h>

#include <QtEndian>
#include <cstring>
#include <memory>

#include "platform/picture/helper/decoders/finished_picture.h"
#include "platform/picture/helper/decoders/helper_decoders.h"
#include "platform/picture/picture_error.h"

namespace platform::picture {
namespace {

// The most libtiff may allocate at once for a strip, a tile or a table.
constexpr tmsize_t kMostTiffAllocation = tmsize_t{256} << 20;

// The file's bytes, read in place as libtiff asks for them.
struct MemoryFile {
    const char* data;
    toff_t size;
    // May lie past `size` after a seek, as seekMemory does not limit it; readMemory then finds
    // nothing left.
    toff_t at = 0;
};

// Gives fewer bytes than asked for near the end, which libtiff takes for a short read: with 100
// bytes and the position at 90, a request for 20 gives 10. A negative count is taken as 0.
tmsize_t readMemory(thandle_t handle, void* out, tmsize_t count) {
    auto* file = static_cast<MemoryFile*>(handle);
    const toff_t left = file->at < file->size ? file->size - file->at : 0;
    const toff_t taken = std::min<toff_t>(left, static_cast<toff_t>(std::max<tmsize_t>(count, 0)));
    std::memcpy(out, file->data + file->at, taken);
    file->at += taken;
    return static_cast<tmsize_t>(taken);
}

tmsize_t writeNothing(thandle_t, void*, tmsize_t) {
    return -1;
}

// toff_t is unsigned, so a step backwards arrives as a huge offset and the addition wraps round to
// the right place: 50 plus the wrapped value of -10 is 40.
toff_t seekMemory(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    const toff_t base = whence == SEEK_CUR ? file->at : whence == SEEK_END ? file->size : 0;
    file->at = base + offset;
    return file->at;
}

// Nothing to close: the bytes belong to decodeTiff's caller and the MemoryFile to its frame.
int closeNothing(thandle_t) {
    return 0;
}

toff_t sizeOfMemory(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->size;
}

int mapMemory(thandle_t handle, void** base, toff_t* size) {
    auto* file = static_cast<MemoryFile*>(handle);
    *base = const_cast<char*>(file->data);
    *size = file->size;
    return 1;
}

void unmapNothing(thandle_t, void*, toff_t) {}

// A nonzero result tells libtiff that the message is dealt with, so it is not passed on to the
// global handler, which prints to stderr.
int quietly(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
struct OptionsFreer {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

QByteArray profileOf(TIFF* tiff) {
    uint32_t length = 0;
    void* profile = nullptr;
    // The pointer libtiff hands out belongs to the open TIFF, so the bytes are copied before it is
    // closed.
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &length, &profile) != 1 || profile == nullptr)
        return {};
    return QByteArray(static_cast<const char*>(profile), static_cast<qsizetype>(length));
}

}  // namespace

QImage decodeTiff(const QByteArray& bytes, QSize fitWithin) {
    // Declared before `tiff` so that it is destroyed after it: libtiff keeps the pointer and may
    // use it until TIFFClose.
    MemoryFile file{bytes.constData(), static_cast<toff_t>(bytes.size())};
    const std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
    if (!options) throw std::bad_alloc();
    // The limit and the quiet handlers have to be in the options before the file is opened,
    // because opening already reads and allocates the first directory.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMostTiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quietly, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quietly, nullptr);
    // The m in the mode asks libtiff not to map the file, so it fetches the bytes through
    // readMemory and seekMemory.
    const std::unique_ptr<TIFF, TiffCloser> tiff(
        TIFFClientOpenExt("picture", "rm", &file, readMemory, writeNothing, seekMemory,
                          closeNothing, sizeOfMemory, mapMemory, unmapNothing, options.get()));
    if (!tiff) refusePicture(damagedReason(PictureKind::Tiff));
    uint32_t width = 0;
    uint32_t height = 0;
    // A tag that is absent leaves its 0 in place, and checkStoredSize is given that.
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    checkStoredSize(width, height, PictureKind::Tiff);
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
    // The valid values run from 1 to 8; another value in the file is treated as upright instead of
    // refusing the picture.
    if (orientation < ORIENTATION_TOPLEFT || orientation > ORIENTATION_LEFTBOT)
        orientation = ORIENTATION_TOPLEFT;

    char message[1024] = {};
    if (TIFFRGBAImageOK(tiff.get(), message) != 1)
        refusePicture(unshownLayoutReason(PictureKind::Tiff));
    TIFFRGBAImage reader{};
    // The 0 asks libtiff to carry on past a strip or tile it cannot read. Once this call succeeds,
    // TIFFRGBAImageEnd has to be called on each way out, as the reader has no destructor.
    if (TIFFRGBAImageBegin(&reader, tiff.get(), 0, message) != 1)
        refusePicture(unshownLayoutReason(PictureKind::Tiff));
    // Asked for in the file's own orientation, libtiff gives the rows as stored, top first;
    // the picture is turned upright afterwards, quarter turns included.
    reader.req_orientation = orientation;
    const bool alpha = reader.alpha != 0;
    // libtiff writes 0xAABBGGRR words with the alpha multiplied in: R, G, B, A in memory
    // on a little-endian machine.
    QImage stored(static_cast<int>(width), static_cast<int>(height),
                  QImage::Format_RGBA8888_Premultiplied);
    if (stored.isNull()) {
        TIFFRGBAImageEnd(&reader);
        throw std::bad_alloc();
    }
    // libtiff fills width * height words without gaps between rows. That fits the image, whose
    // rows of 4-byte pixels need no padding.
    const int read =
        TIFFRGBAImageGet(&reader, reinterpret_cast<uint32_t*>(stored.bits()), width, height);
    // Ended before the result is looked at, so that a refusal does not leave the reader's buffers
    // behind.
    TIFFRGBAImageEnd(&reader);
    if (read != 1) refusePicture(damagedReason(PictureKind::Tiff));
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
        auto* words = reinterpret_cast<quint32*>(stored.bits());
        // On a big-endian machine the word 0xAABBGGRR lies in memory as A, B, G, R; swapping its
        // bytes gives the R, G, B, A the format expects.
        for (qsizetype i = 0; i < stored.sizeInBytes() / 4; ++i) words[i] = qbswap(words[i]);
    }
    // Besides reordering the channels, this divides the alpha back out of the colours, since
    // ARGB32 is not premultiplied. Without alpha the picture becomes RGB32, so later steps see it
    // as opaque.
    stored = stored.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return finishedPicture(std::move(stored), profileOf(tiff.get()), orientation, fitWithin);
}

}  // namespace platform::picture
