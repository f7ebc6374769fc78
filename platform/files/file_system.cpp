// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/files/file_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/file_name.h"
#include "platform/runtime_error.h"

namespace platform::files {

namespace {

QString absoluteClean(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// True when path is root itself or lies beneath it.
bool isWithin(const QString& path, const QString& root) {
    return root == QLatin1String("/") || path == root || path.startsWith(root + '/');
}

[[noreturn]] void raiseFolderError(const QString& folder, int error) {
    if (error == ENOENT || error == ENOTDIR) {
        throw RuntimeError(
            ErrorCode::FileNotFound,
            QCoreApplication::translate("Files", "The folder \"%1\" no longer exists.")
                .arg(folder)
                .toStdString());
    }
    const QString reason = (error == EACCES || error == EPERM)
                               ? QCoreApplication::translate("Files", "permission denied")
                               : QString::fromLocal8Bit(std::strerror(error)).toLower();
    throw RuntimeError(
        ErrorCode::FileUnreadable,
        QCoreApplication::translate("Files", "The folder \"%1\" cannot be opened: %2.")
            .arg(folder, reason)
            .toStdString());
}

enum class EntryType { Files, Folders };

bool matchesAny(const QString& name, const QList<QRegularExpression>& globs) {
    if (globs.isEmpty()) return true;
    // The matcher refuses text with lone surrogates, the stray bytes of a non-UTF-8 name.
    QString text = name;
    for (QChar& c : text)
        if (c.isSurrogate()) c = QChar::ReplacementCharacter;
    return std::any_of(globs.begin(), globs.end(),
                       [&](const QRegularExpression& glob) { return glob.match(text).hasMatch(); });
}

// Names in the folder of regular files or of folders (links followed), hidden ones left
// out, sorted ignoring case with ties broken by exact order. Read with readdir so that
// names that are not valid UTF-8 are listed too (see file_name.h).
QStringList visibleNames(const QString& folder, EntryType type, const QStringList& globs = {}) {
    QList<QRegularExpression> patterns;
    for (const QString& glob : globs)
        patterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(glob),
                                           QRegularExpression::CaseInsensitiveOption));
    QStringList names;
    const QByteArray native = nativeFileName(folder);
    DIR* dir = opendir(native.constData());
    if (dir == nullptr) return names;
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        struct stat info {};
        if (fstatat(dirFd, entry->d_name, &info, 0) != 0) continue;
        const bool wanted =
            type == EntryType::Files ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode);
        if (!wanted) continue;
        const QString name = fileNameFromNative(entry->d_name);
        if (matchesAny(name, patterns)) names.append(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

}  // namespace

QString joinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty() || folder.endsWith('/')) return folder + name;
    return folder + '/' + name;
}

namespace {
QString& programFolderOverride() {
    static QString folder;
    return folder;
}
}  // namespace

QString programFolder() {
    const QString& chosen = programFolderOverride();
    return QDir::cleanPath(chosen.isEmpty() ? QCoreApplication::applicationDirPath() : chosen);
}

void setProgramFolder(const QString& folder) {
    programFolderOverride() = folder;
}

bool fileExists(const QString& path) {
    struct stat info {};
    return !path.isEmpty() && stat(nativeFileName(path).constData(), &info) == 0;
}

bool isBrowsableMount(const QString& rootPath, const QString& fileSystemType,
                      const QString& homeFolder) {
    static const QSet<QString> kPseudoTypes = {
        "proc",    "sysfs",    "tmpfs",   "devtmpfs",  "devpts",      "cgroup",     "cgroup2",
        "overlay", "squashfs", "mqueue",  "debugfs",   "tracefs",     "securityfs", "pstore",
        "bpf",     "configfs", "fusectl", "hugetlbfs", "binfmt_misc", "efivarfs",   "ramfs"};
    if (kPseudoTypes.contains(fileSystemType)) return false;
    if (rootPath == QLatin1String("/")) return true;
    for (const char* userPlace : {"/media", "/mnt", "/run/media"}) {
        if (isWithin(rootPath, QLatin1String(userPlace))) return true;
    }
    // The mount holding the home folder, such as a separate /home partition.
    return !homeFolder.isEmpty() && isWithin(homeFolder, rootPath);
}

QStringList browsableRoots() {
    const QString home = absoluteClean(QDir::homePath());
    QStringList mounts;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::cleanPath(volume.rootPath());
        if (!volume.isValid() || root == QLatin1String("/") || mounts.contains(root)) continue;
        if (isBrowsableMount(root, QString::fromLatin1(volume.fileSystemType()), home)) {
            mounts.append(root);
        }
    }
    mounts.sort(Qt::CaseInsensitive);
    return QStringList{QStringLiteral("/")} + mounts;
}

QString rootOf(const QString& path) {
    return rootOf(path, browsableRoots());
}

QString rootOf(const QString& path, const QStringList& roots) {
    const QString target = absoluteClean(path);
    QString best = QStringLiteral("/");
    for (const QString& root : roots) {
        if (isWithin(target, root) && root.size() > best.size()) best = root;
    }
    return best;
}

void checkFolderReadable(const QString& folder) {
    const QString path = absoluteClean(folder);
    const QByteArray native = nativeFileName(path);
    DIR* dir = opendir(native.constData());
    if (dir == nullptr) raiseFolderError(path, errno);
    closedir(dir);
    // Reading names is not enough: telling files from folders needs search permission too.
    if (access(native.constData(), X_OK) != 0) raiseFolderError(path, errno);
}

std::vector<FolderEntry> folderListing(const QString& folder) {
    checkFolderReadable(folder);
    const QString path = absoluteClean(folder);
    const QStringList parts = path.split('/', Qt::SkipEmptyParts);

    std::vector<FolderEntry> entries;
    entries.push_back({QStringLiteral("/"), QStringLiteral("/"), 0, parts.isEmpty()});
    QString ancestor = QStringLiteral("/");
    for (int i = 0; i < parts.size(); ++i) {
        ancestor = joinPath(ancestor, parts[i]);
        entries.push_back({ancestor, parts[i], i + 1, i + 1 == parts.size()});
    }
    const int childDepth = static_cast<int>(parts.size()) + 1;
    for (const QString& name : visibleNames(path, EntryType::Folders)) {
        entries.push_back({joinPath(path, name), name, childDepth, false});
    }
    return entries;
}

QStringList matchingFiles(const QString& folder, const QString& pattern) {
    checkFolderReadable(folder);
    QStringList globs;
    for (const QString& glob : pattern.split(';', Qt::SkipEmptyParts)) {
        if (!glob.trimmed().isEmpty()) globs.append(glob.trimmed());
    }
    return visibleNames(absoluteClean(folder), EntryType::Files, globs);
}

QString startFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return QDir::cleanPath(pictures);
    return QDir::cleanPath(QDir::homePath());
}

}  // namespace platform::files
