// SPDX-License-Identifier: GPL-2.0-or-later
// parquo-picture-helper: decodes one picture file, given as its standard input, and writes
// the picture (or the reason it is refused) to standard output. The program runs it in a
// short-lived process with no environment, CPU, memory and time limits; the helper confines
// itself further before it reads a byte, so that a hostile file can at most end it.
//
// Usage: parquo-picture-helper KIND [WIDTH HEIGHT [SCALE]]
//   KIND: jpeg, png, webp, tiff, heif, avif, bmp, dib, gif, ico, cur, emf or wmf; WIDTH x HEIGHT:
//   scale down to fit; SCALE: a metafile's pixels to its natural pixel, in thousandths (1000 to
//   256000).
// Or:    parquo-picture-helper --wait
//   Started ahead: ready for every kind and confined, it waits on standard input (a Unix
//   socket) for one order, which brings the kind, the size and the file's descriptor.
#include <fcntl.h>
#include <malloc.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/picture/helper/confinement/confinement.h"
#include "platform/picture/helper/program/helper_decode.h"
#include "platform/picture/helper/protocol/helper_reply.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_file.h"
#include "platform/picture/picture_fit.h"
#include "platform/picture/picture_limits.h"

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

[[noreturn]] void refuse(const platform::picture::PictureReason& reason) {
    const QByteArray reply = platform::picture::refusalReply(reason);
    writeAll(reply.constData(), reply.size());
    finish(HelperStatus::Refused);
}

PictureKind kindNamed(QByteArrayView name) {
    for (int each = 1; each <= static_cast<int>(platform::picture::kLastPictureKind); ++each) {
        const auto kind = static_cast<PictureKind>(each);
        if (name.compare(QByteArrayView(platform::picture::pictureKindName(kind)),
                         Qt::CaseInsensitive) == 0)
            return kind;
    }
    return PictureKind::Unknown;
}

// Reads what is left of `bytes` from `fd`, to its end; false on a read error.
bool readToEnd(int fd, QByteArray& bytes, qsizetype used) {
    while (used < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + used, static_cast<size_t>(bytes.size() - used));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        used += got;
    }
    bytes.truncate(used);
    return true;
}

// The whole input: a regular file in one piece of its size, anything else a chunk at a time.
QByteArray readInput(int fd) {
    QByteArray bytes;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        if (info.st_size > platform::picture::kMaxPictureFileBytes) finish(HelperStatus::TooLarge);
        bytes.resize(static_cast<qsizetype>(info.st_size));
        if (!readToEnd(fd, bytes, 0)) finish(HelperStatus::Unreadable);
        return bytes;
    }
    constexpr qsizetype kChunk = 1 << 20;
    for (;;) {
        if (bytes.size() > platform::picture::kMaxPictureFileBytes) finish(HelperStatus::TooLarge);
        const qsizetype used = bytes.size();
        bytes.resize(used + kChunk);
        if (!readToEnd(fd, bytes, used)) finish(HelperStatus::Unreadable);
        if (bytes.size() < used + kChunk) return bytes;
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

struct Order {
    PictureKind kind;
    QSize fitWithin;
    double metafileScale;
    int fd;  // the picture file
};

// Waits for the one order of a helper started ahead; ends when the program goes first.
Order receiveOrder() {
    char message[platform::picture::kOrderBytes + 1];
    iovec piece{message, sizeof message};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr received{};
    received.msg_iov = &piece;
    received.msg_iovlen = 1;
    received.msg_control = control;
    received.msg_controllen = sizeof control;
    ssize_t got = 0;
    do {
        got = recvmsg(STDIN_FILENO, &received, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) finish(HelperStatus::BadArguments);
    const auto order = platform::picture::orderFrom(QByteArrayView(message, got));
    const cmsghdr* header = CMSG_FIRSTHDR(&received);
    if (!order || (received.msg_flags & MSG_CTRUNC) != 0 || header == nullptr ||
        header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS ||
        header->cmsg_len != CMSG_LEN(sizeof(int)))
        finish(HelperStatus::BadArguments);
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
    return {order->kind, order->fitWithin, order->metafileScale, fd};
}

// The fonts metafile text needs are opened before confinement; nothing is read after it.
QStringList readableFolders() {
    QStringList folders;
#if defined(__SANITIZE_ADDRESS__)
    folders << QStringLiteral("/proc/self");  // the sanitizer reads its own memory map
#endif
    return folders;
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler([] { finish(HelperStatus::OutOfMemory); });
    // Qt scales on a pool of threads; one malloc arena each (64 MB of address space apiece)
    // would exhaust the address-space limit, so that a thread could not start and the
    // scaling that waits for it would never end.
    mallopt(M_ARENA_MAX, kMallocArenas);
    if (argc != 2 && argc != 4 && argc != 5) finish(HelperStatus::BadArguments);
    const bool waits = argc == 2 && QByteArrayView(argv[1]) == "--wait";
    PictureKind kind = waits ? PictureKind::Emf : kindNamed(argv[1]);
    if (kind == PictureKind::Unknown) finish(HelperStatus::BadArguments);
    QSize fitWithin;
    double metafileScale = 1;
    if (argc >= 4) {
        fitWithin = QSize(std::atoi(argv[2]), std::atoi(argv[3]));
        if (fitWithin.isEmpty()) finish(HelperStatus::BadArguments);
    }
    if (argc == 5) {
        const auto scale = platform::picture::scaleFromThousandths(std::atoll(argv[4]));
        if (!scale) finish(HelperStatus::BadArguments);
        metafileScale = *scale;
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (platform::picture::isMetafile(kind)) {
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    if (waits) {
        for (const PictureKind each : {PictureKind::Jpeg, PictureKind::Bmp, PictureKind::Gif,
                                       PictureKind::Icon, PictureKind::Emf, PictureKind::Heif})
            platform::picture::prepareDecoding(each);
    } else {
        platform::picture::prepareDecoding(kind);
    }
    // Tests see what holds without Landlock.
    const auto landlock = qgetenv("PARQUO_HELPER_LANDLOCK") == "never"
                              ? platform::picture::LandlockUse::Never
                              : platform::picture::LandlockUse::WhereThereIs;
    if (!platform::picture::confineHelper(readableFolders(), landlock))
        finish(HelperStatus::Unconfined);

    int inputFd = STDIN_FILENO;
    if (waits) {
        const Order order = receiveOrder();
        kind = order.kind;
        fitWithin = order.fitWithin;
        metafileScale = order.metafileScale;
        inputFd = order.fd;
    }
    QByteArray bytes;
    try {
        bytes = readInput(inputFd);
    } catch (const std::bad_alloc&) {
        finish(HelperStatus::OutOfMemory);
    }
    const platform::picture::HelperDecode decoded =
        platform::picture::decodeForHelper(kind, bytes, fitWithin, metafileScale);
    if (decoded.status == HelperStatus::Drawn) writePictureAndFinish(decoded.image);
    if (decoded.status == HelperStatus::Refused) refuse(decoded.refusal);
    finish(decoded.status);
}
