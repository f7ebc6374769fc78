// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstring>

#include "platform/files/file_name.h"
#include "platform/picture/picture_error.h"

namespace platform::picture {
namespace {

// Opens a picture file for reading only after checking that it is a regular file, and holds the
// descriptor for the object's lifetime. The constructor looks at the path, opens it, looks again
// through the descriptor and then checks the size; each refusal throws an error naming the path.
// The version recorded there also fixes how many bytes readAll expects. Both readers use pread
// with explicit offsets, so they do not disturb each other and can be called in any order.
[[noreturn]] void raiseOpenError(const QString& path, int error) {
    if (error == ENOENT || error == ENOTDIR)
        raisePictureError(ErrorCode::FileNotFound, path,
                          QCoreApplication::translate("Picture", "does not exist."));
    if (error == EACCES || error == EPERM)
        raisePictureError(
            ErrorCode::FileUnreadable, path,
            QCoreApplication::translate("Picture", "cannot be opened: permission denied."));
    raisePictureError(ErrorCode::FileUnreadable, path,
                      QCoreApplication::translate("Picture", "cannot be opened: %1.")
                          .arg(QString::fromLocal8Bit(std::strerror(error)).toLower()));
}

// Only regular files are read: a pipe or a device could block or never end.
void checkRegular(const QString& path, mode_t mode) {
    // Stays null for a regular file. The words are only marked for translation here and looked up
    // once, at the throw.
    const char* what = nullptr;
    if (S_ISDIR(mode)) what = QT_TRANSLATE_NOOP("Picture", "is a folder, not a picture file.");
    if (S_ISFIFO(mode))
        what =
            QT_TRANSLATE_NOOP("Picture", "is a named pipe, not a picture file, so it is not read.");
    if (S_ISSOCK(mode))
        what = QT_TRANSLATE_NOOP("Picture", "is a socket, not a picture file, so it is not read.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        what = QT_TRANSLATE_NOOP("Picture", "is a device, not a picture file, so it is not read.");
    if (what == nullptr && !S_ISREG(mode))
        what = QT_TRANSLATE_NOOP("Picture", "is not a regular file, so it is not read.");
    if (what != nullptr)
        raisePictureError(ErrorCode::FileUnreadable, path,
                          QCoreApplication::translate("Picture", what));
}

FileVersion versionOf(const struct stat& info) {
    // Seconds are widened before the multiplication, and the nanoseconds added: 1 s and 5 ns give
    // 1000000005. The change time is kept too, as it moves even when a program sets the
    // modification time back.
    return {info.st_dev, info.st_ino, static_cast<qint64>(info.st_size),
            qint64{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec,
            qint64{info.st_ctim.tv_sec} * 1000000000 + info.st_ctim.tv_nsec};
}

}  // namespace

PictureFile::PictureFile(const QString& path) : path_(path) {
    const QByteArray native = files::nativeFileName(path);
    struct stat info {};
    // Looked at before opening, so that opening a device or pipe never happens.
    if (stat(native.constData(), &info) != 0) raiseOpenError(path, errno);
    checkRegular(path, info.st_mode);
    // Should the path become a pipe after the check, O_NONBLOCK keeps the open from waiting for a
    // writer. O_NOCTTY stops a terminal from becoming the controlling one, and O_CLOEXEC keeps the
    // descriptor out of programs started later.
    fd_ = open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) raiseOpenError(path, errno);
    struct stat opened {};
    if (fstat(fd_, &opened) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        close(fd_);
        raiseOpenError(path, error);
    }
    // Swapped for something else between the look and the open.
    if (opened.st_dev != info.st_dev || opened.st_ino != info.st_ino) {
        // Closed before anything can throw: the destructor does not run for an object whose
        // constructor throws.
        close(fd_);
        checkRegular(path, opened.st_mode);
        raisePictureError(
            ErrorCode::FileUnreadable, path,
            QCoreApplication::translate("Picture", "changed while it was being opened."));
    }
    // Taken from the descriptor's own status, so it describes the file that is actually read.
    version_ = versionOf(opened);
    const qint64 size = version_.size;
    const auto fail = [&](const QString& reason) {
        close(fd_);
        raiseInvalidPicture(path, reason);
    };
    if (size == 0) fail(QCoreApplication::translate("Picture", "is empty."));
    if (size > kMaxPictureFileBytes)
        fail(QCoreApplication::translate(
                 "Picture",
                 "is too large: it holds %1 MB, and a picture file may hold at most "
                 "%2 MB.")
                 .arg((size + (1 << 20) - 1) >> 20)
                 .arg(kMaxPictureFileBytes >> 20));
}

PictureFile::~PictureFile() {
    if (fd_ >= 0) close(fd_);
}

QByteArray PictureFile::head(int bytes) const {
    QByteArray head(bytes, '\0');
    const ssize_t got = pread(fd_, head.data(), static_cast<size_t>(bytes), 0);
    // A file shorter than asked gives just what it has, so a 10-byte file gives 10 bytes for
    // head(64); a failed read gives an empty array.
    head.truncate(got > 0 ? static_cast<qsizetype>(got) : 0);
    return head;
}

QByteArray PictureFile::readAll() const {
    // The size is the one seen at opening, already held to the limit. Bytes appended later are not
    // read.
    QByteArray bytes(static_cast<qsizetype>(version_.size), '\0');
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            pread(fd_, bytes.data() + done, static_cast<size_t>(bytes.size() - done), done);
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file has become shorter; without the break the loop would never end. The
        // check below then reports the missing bytes.
        if (got <= 0) break;
        done += got;
    }
    if (done != bytes.size())
        raisePictureError(ErrorCode::FileUnreadable, path_,
                          QCoreApplication::translate("Picture", "could not be read."));
    return bytes;
}

}  // namespace platform::picture
