// SPDX-License-Identifier: GPL-2.0-or-later
// parquo-picture-helper: decodes one picture file, given as its standard input, and writes
// the picture (or the reason it is refused) to standard output. The program runs it in a
// short-lived process with no environment, CPU, memory and time limits; the helper confines
// itself further before it reads a byte, so that a hostile file can at most end it.
//
// Usage: parquo-picture-helper KIND [WIDTH HEIGHT]
//   KIND: jpeg, bmp, dib, gif, ico, cur, emf or wmf; WIDTH x HEIGHT: scale down to fit.
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/picture/helper/confinement.h"
#include "platform/picture/helper/metafile_fonts.h"
#include "platform/picture/helper/metafile_player.h"
#include "platform/picture/helper_reply.h"
#include "platform/picture/metafile_header.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_file.h"
#include "platform/picture/picture_fit.h"
#include "platform/picture/picture_limits.h"
#include "platform/picture/raster_decoder.h"

using platform::picture::HelperStatus;
using platform::picture::PictureKind;

namespace {

constexpr int kMallocArenas = 2;

[[noreturn]] void finish(HelperStatus status) {
    std::_Exit(static_cast<int>(status));
}

void writeAll(const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t done = write(STDOUT_FILENO, data, static_cast<size_t>(size));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) finish(HelperStatus::Unreadable);
        data += done;
        size -= done;
    }
}

// Lends the picture's pages to the pipe instead of copying them into it; plain writes when
// standard output is no pipe. The pages must stay untouched until the process ends.
void lendAll(const char* data, qint64 size) {
    while (size > 0) {
        iovec piece{const_cast<char*>(data), static_cast<size_t>(size)};
        const ssize_t done = vmsplice(STDOUT_FILENO, &piece, 1, 0);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0 && (errno == EBADF || errno == EINVAL)) return writeAll(data, size);
        if (done <= 0) finish(HelperStatus::Unreadable);
        data += done;
        size -= done;
    }
}

[[noreturn]] void refuse(const platform::picture::PictureRefusal& refusal) {
    const QByteArray reply = platform::picture::refusalReply(refusal.reason);
    writeAll(reply.constData(), reply.size());
    finish(HelperStatus::Refused);
}

PictureKind kindNamed(QByteArrayView name) {
    for (const PictureKind kind :
         {PictureKind::Jpeg, PictureKind::Bmp, PictureKind::BareDib, PictureKind::Gif,
          PictureKind::Icon, PictureKind::Cursor, PictureKind::Emf, PictureKind::Wmf}) {
        if (name.compare(QByteArrayView(platform::picture::pictureKindName(kind)),
                         Qt::CaseInsensitive) == 0)
            return kind;
    }
    return PictureKind::Unknown;
}

// Reads what is left of `bytes` from standard input, to its end; false on a read error.
bool readToEnd(QByteArray& bytes, qsizetype used) {
    while (used < bytes.size()) {
        const ssize_t got =
            read(STDIN_FILENO, bytes.data() + used, static_cast<size_t>(bytes.size() - used));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        used += got;
    }
    bytes.truncate(used);
    return true;
}

// The whole input: a regular file in one piece of its size, anything else a chunk at a time.
QByteArray readInput() {
    QByteArray bytes;
    struct stat info {};
    if (fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        if (info.st_size > platform::picture::kMaxPictureFileBytes) finish(HelperStatus::TooLarge);
        bytes.resize(static_cast<qsizetype>(info.st_size));
        if (!readToEnd(bytes, 0)) finish(HelperStatus::Unreadable);
        return bytes;
    }
    constexpr qsizetype kChunk = 1 << 20;
    for (;;) {
        if (bytes.size() > platform::picture::kMaxPictureFileBytes) finish(HelperStatus::TooLarge);
        const qsizetype used = bytes.size();
        bytes.resize(used + kChunk);
        if (!readToEnd(bytes, used)) finish(HelperStatus::Unreadable);
        if (bytes.size() < used + kChunk) return bytes;
    }
}

// Draws a metafile with the helper's own player.
QImage drawnMetafile(PictureKind kind, const QByteArray& bytes, QSize fitWithin) {
    try {
        return platform::picture::drawMetafile(kind, bytes, fitWithin);
    } catch (const platform::picture::MetafileDamaged&) {
        finish(HelperStatus::Damaged);
    } catch (const platform::picture::MetafileTooLarge&) {
        finish(HelperStatus::TooLarge);
    } catch (const platform::picture::MetafileUnsupported&) {
        refuse(platform::picture::PictureRefusal(platform::picture::unshownRecordsReason()));
    }
}

// Ends the helper while the picture is still alive: its pages are lent to the pipe.
[[noreturn]] void writePictureAndFinish(QImage image) {
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                          : QImage::Format_RGB32);
    if (image.isNull()) finish(HelperStatus::OutOfMemory);
    const QByteArray header = platform::picture::pictureReplyHeader(image);
    writeAll(header.constData(), header.size());
    lendAll(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    finish(HelperStatus::Drawn);
}

// The fonts metafile text needs are opened before confinement; nothing is read after it.
QStringList readableFolders() {
    QStringList folders;
#if defined(__SANITIZE_ADDRESS__)
    folders << QStringLiteral("/proc/self");  // the sanitizer reads its own memory map
#endif
    return folders;
}

// Loads Qt's decoder for the kind now, while the libraries can still be opened.
void loadDecoder(PictureKind kind) {
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    QImageReader reader(&empty, kind == PictureKind::Jpeg                                  ? "jpeg"
                                : kind == PictureKind::Gif                                 ? "gif"
                                : kind == PictureKind::Icon || kind == PictureKind::Cursor ? "ico"
                                                                                           : "bmp");
    reader.canRead();
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler([] { finish(HelperStatus::OutOfMemory); });
    // Qt scales on a pool of threads; one malloc arena each (64 MB of address space apiece)
    // would exhaust the address-space limit, so that a thread could not start and the
    // scaling that waits for it would never end.
    mallopt(M_ARENA_MAX, kMallocArenas);
    if (argc != 2 && argc != 4) finish(HelperStatus::BadArguments);
    const PictureKind kind = kindNamed(argv[1]);
    if (kind == PictureKind::Unknown) finish(HelperStatus::BadArguments);
    QSize fitWithin;
    if (argc == 4) {
        fitWithin = QSize(std::atoi(argv[2]), std::atoi(argv[3]));
        if (fitWithin.isEmpty()) finish(HelperStatus::BadArguments);
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (platform::picture::isMetafile(kind)) {
        app = std::make_unique<QGuiApplication>(argc, argv);
        platform::picture::prepareMetafileDrawing();
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
        loadDecoder(kind);
    }
    // Tests see what holds without Landlock.
    const auto landlock = qgetenv("PARQUO_HELPER_LANDLOCK") == "never"
                              ? platform::picture::LandlockUse::Never
                              : platform::picture::LandlockUse::WhereThereIs;
    if (!platform::picture::confineHelper(readableFolders(), landlock))
        finish(HelperStatus::Unconfined);

    // A picture the limits accept may still need more memory than the helper is given.
    try {
        QByteArray bytes = readInput();
        if (platform::picture::pictureKindOf(bytes) != kind) finish(HelperStatus::Damaged);
        if (platform::picture::isMetafile(kind))
            writePictureAndFinish(drawnMetafile(kind, bytes, fitWithin));
        writePictureAndFinish(platform::picture::decodeRasterPicture(bytes, kind, fitWithin));
    } catch (const platform::picture::PictureRefusal& refusal) {
        refuse(refusal);
    } catch (const std::bad_alloc&) {
        finish(HelperStatus::OutOfMemory);
    }
    finish(HelperStatus::Drawn);
}
