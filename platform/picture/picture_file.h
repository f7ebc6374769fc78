// SPDX-License-Identifier: GPL-2.0-or-later
// Opens a picture file the user picked without ever blocking on it: only a regular file
// of at most kMaxPictureFileBytes is opened, and anything else is refused by name.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>

namespace platform::picture {

inline constexpr qint64 kMaxPictureFileBytes = qint64{256} * 1024 * 1024;

// What identifies one version of a file: the same values mean the same bytes.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modifiedNanoseconds = 0;
    // A rewrite in place that puts the modification time back still moves this one.
    qint64 changedNanoseconds = 0;
    bool operator==(const FileVersion&) const = default;
};

class PictureFile {
public:
    // Throws RuntimeError naming `path`: FileNotFound, FileUnreadable (permission denied,
    // a folder, a device, pipe or socket) or InvalidPicture (empty or too large).
    explicit PictureFile(const QString& path);
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    int fd() const { return fd_; }
    const FileVersion& version() const { return version_; }
    // Up to the first `bytes` bytes.
    QByteArray head(int bytes) const;
    // The whole file; throws FileUnreadable when it cannot be read to its end.
    QByteArray readAll() const;

private:
    QString path_;
    int fd_ = -1;
    FileVersion version_;
};

}  // namespace platform::picture
