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

// Reads folders with POSIX calls on native byte names, and leaves paths, mounts and standard
// places to Qt. readFolder() passes over a folder once and its FolderReading feeds folderListing()
// and matchingFiles(), so a caller that needs both can read once and give each the same reading. A
// folder that cannot be opened or searched ends in raiseFolderError(), which throws. rootOf() and
// browsableRoots() clean their paths first, because isWithin() compares plain text. The program
// folder override is the one thing a caller can change that lasts between calls.
QString absoluteClean(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// True when path is root itself or lies beneath it.
bool isWithin(const QString& path, const QString& root) {
    // The added '/' keeps siblings apart: "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab". "/" is
    // tested by itself, since adding '/' to it would look for "//". Both paths must already be
    // clean.
    return root == QLatin1String("/") || path == root || path.startsWith(root + '/');
}

// The error number comes as an argument because building the message, or closing the folder first,
// may change errno.
[[noreturn]] void raiseFolderError(const QString& folder, int error) {
    // ENOTDIR counts as vanished too: some part of the path is now something other than a folder.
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

// Folder entries whose type the folder itself does not say (links, some file systems).
enum class EntryType { File, Folder, Other };

// The type given by readdir() spares a stat for most plain files and folders; only links and
// unknown types cost one.
EntryType typeOf(int dirFd, const dirent& entry) {
    if (entry.d_type == DT_REG) return EntryType::File;
    if (entry.d_type == DT_DIR) return EntryType::Folder;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return EntryType::Other;
    struct stat info {};
    // The name is resolved against the open folder, not the working directory. A link whose target
    // is gone fails here and so appears in neither list.
    if (fstatat(dirFd, entry.d_name, &info, 0) != 0) return EntryType::Other;  // links followed
    if (S_ISREG(info.st_mode)) return EntryType::File;
    return S_ISDIR(info.st_mode) ? EntryType::Folder : EntryType::Other;
}

// Matches names against ';'-separated globs, ignoring case: the usual "*.ext" by their
// ending, any other through a regular expression.
class NameMatcher {
public:
    // "*.jpg; a*.png" gives the ending ".jpg" and one regular expression for "a*.png". Blanks
    // around a glob and empty parts are dropped.
    explicit NameMatcher(const QString& pattern) {
        for (const QString& part : pattern.split(';', Qt::SkipEmptyParts)) {
            const QString glob = part.trimmed();
            if (glob.isEmpty()) continue;
            const QString ending = glob.mid(1);
            // An ending is compared literally, so a further wildcard in it, as in "*.p?g", needs
            // the regular expression. A lone "*" leaves an empty ending, which fits every name.
            if (glob.startsWith('*') && !ending.contains(QRegularExpression("[*?\\[]"))) {
                endings_.append(ending);
            } else {
                others_.append(
                    QRegularExpression(QRegularExpression::wildcardToRegularExpression(glob),
                                       QRegularExpression::CaseInsensitiveOption));
            }
        }
    }
    bool matches(const QString& name) const {
        // A pattern without a single glob, such as "" or " ; ", admits every name.
        if (endings_.isEmpty() && others_.isEmpty()) return true;
        for (const QString& ending : endings_)
            if (name.endsWith(ending, Qt::CaseInsensitive)) return true;
        if (others_.isEmpty()) return false;
        // The matcher refuses text with lone surrogates, the stray bytes of a non-UTF-8 name.
        QString text = name;
        // Only this copy is altered; the caller's name keeps its stray bytes and can still be
        // turned back into the native one.
        for (QChar& c : text)
            if (c.isSurrogate()) c = QChar::ReplacementCharacter;
        return std::any_of(others_.begin(), others_.end(), [&](const QRegularExpression& glob) {
            return glob.match(text).hasMatch();
        });
    }

private:
    QStringList endings_;
    QList<QRegularExpression> others_;
};

// Ignoring case, with ties broken by exact order.
void sortNames(QStringList& names) {
    // std::sort may reorder equal elements, so without the second comparison "A.png" and "a.png"
    // could come in either order.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
}

}  // namespace

QString joinPath(const QString& folder, const QString& name) {
    // An empty folder yields the bare name, which stays relative instead of becoming "/name".
    if (folder.isEmpty() || folder.endsWith('/')) return folder + name;
    return folder + '/' + name;
}

namespace {
// Returned by reference, so that setProgramFolder() writes the same string that programFolder()
// reads.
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
    // stat() follows links, so a dangling link counts as missing, as does a path that may not be
    // reached.
    return !path.isEmpty() && stat(nativeFileName(path).constData(), &info) == 0;
}

// The type is judged before the place: a tmpfs under /media is refused, and so is an overlay at
// "/". browsableRoots() therefore adds "/" without asking here. The last test runs the other way
// round, looking for the home folder inside the mount.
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
        // "/" is skipped because it is put in front at the end, and a place mounted over twice is
        // listed once.
        if (!volume.isValid() || root == QLatin1String("/") || mounts.contains(root)) continue;
        if (isBrowsableMount(root, QString::fromLatin1(volume.fileSystemType()), home)) {
            mounts.append(root);
        }
    }
    // Sorted before "/" is prepended, so that "/" is first by construction.
    mounts.sort(Qt::CaseInsensitive);
    return QStringList{QStringLiteral("/")} + mounts;
}

QString rootOf(const QString& path) {
    // Lists the mounts anew on each call; with many paths, pass a list to the other overload.
    return rootOf(path, browsableRoots());
}

QString rootOf(const QString& path, const QStringList& roots) {
    const QString target = absoluteClean(path);
    QString best = QStringLiteral("/");
    for (const QString& root : roots) {
        // With roots "/", "/mnt" and "/mnt/usb", the path "/mnt/usb/a.png" lies in all three and
        // the longest wins. Starting from "/" gives an answer even for an empty list.
        if (isWithin(target, root) && root.size() > best.size()) best = root;
    }
    return best;
}

void checkFolderReadable(const QString& folder) {
    const QString path = absoluteClean(folder);
    const QByteArray native = nativeFileName(path);
    // Opening tests read permission without reading an entry.
    DIR* dir = opendir(native.constData());
    if (dir == nullptr) raiseFolderError(path, errno);
    closedir(dir);
    // Reading names is not enough: telling files from folders needs search permission too.
    if (access(native.constData(), X_OK) != 0) raiseFolderError(path, errno);
}

FolderReading readFolder(const QString& folder) {
    FolderReading reading;
    reading.folder = absoluteClean(folder);
    const QByteArray native = nativeFileName(reading.folder);
    DIR* dir = opendir(native.constData());
    if (dir == nullptr) raiseFolderError(reading.folder, errno);
    // Without search permission the names could still be read, but typeOf() could not examine
    // links and would silently drop them.
    if (access(native.constData(), X_OK) != 0) {
        // Saved because closedir() may overwrite errno, and closed before the raise because that
        // never returns.
        const int error = errno;
        closedir(dir);
        raiseFolderError(reading.folder, error);
    }
    // This descriptor belongs to dir and is valid only until closedir().
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        // Drops "." and ".." along with the hidden names.
        if (entry->d_name[0] == '.') continue;
        const EntryType type = typeOf(dirFd, *entry);
        if (type == EntryType::File) reading.files.append(fileNameFromNative(entry->d_name));
        if (type == EntryType::Folder) reading.folders.append(fileNameFromNative(entry->d_name));
    }
    closedir(dir);
    return reading;
}

std::vector<FolderEntry> folderListing(const QString& folder) {
    return folderListing(readFolder(folder));
}

// Takes its own copy of the reading, so sorting the names leaves the caller's order alone.
std::vector<FolderEntry> folderListing(FolderReading reading) {
    const QString& path = reading.folder;
    const QStringList parts = path.split('/', Qt::SkipEmptyParts);

    std::vector<FolderEntry> entries;
    // For "/home/ann" the entries are "/" at depth 0, "/home" at 1 and "/home/ann" at 2, marked
    // current, with subfolders at 3. For "/" there are no parts, so the root itself is current and
    // its subfolders are at 1.
    entries.push_back({QStringLiteral("/"), QStringLiteral("/"), 0, parts.isEmpty()});
    QString ancestor = QStringLiteral("/");
    for (int i = 0; i < parts.size(); ++i) {
        ancestor = joinPath(ancestor, parts[i]);
        entries.push_back({ancestor, parts[i], i + 1, i + 1 == parts.size()});
    }
    const int childDepth = static_cast<int>(parts.size()) + 1;
    sortNames(reading.folders);
    for (const QString& name : reading.folders) {
        entries.push_back({joinPath(path, name), name, childDepth, false});
    }
    return entries;
}

QStringList matchingFiles(const QString& folder, const QString& pattern) {
    return matchingFiles(readFolder(folder), pattern);
}

QStringList matchingFiles(FolderReading reading, const QString& pattern) {
    const NameMatcher matcher(pattern);
    QStringList& names = reading.files;
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const QString& name) { return !matcher.matches(name); }),
                names.end());
    sortNames(names);
    // names is a reference into the parameter, so a plain return would copy the list.
    return std::move(names);
}

QString startFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The standard location may name a folder that was never created, hence the check.
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return QDir::cleanPath(pictures);
    return QDir::cleanPath(QDir::homePath());
}

}  // namespace platform::files
