// SPDX-License-Identifier: GPL-2.0-or-later
// The file system as the picture chooser sees it: browsable roots, the folder
// tree around the current folder and the picture files in it.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace platform::files {

// Joins a folder and a name with '/', unless the folder already ends with one.
QString joinPath(const QString& folder, const QString& name);

// The folder of the running program, without a trailing '/' except at the root.
QString programFolder();
// Makes programFolder() answer `folder` instead (an empty one restores the real folder),
// so that test processes running side by side each have a program folder of their own.
void setProgramFolder(const QString& folder);

// True when the path names an existing file or folder.
bool fileExists(const QString& path);

// The roots a user can browse: "/" first, then removable media, mounts under
// /media, /mnt and /run/media, and the mount holding the home folder.
QStringList browsableRoots();

// Whether a mount belongs in browsableRoots(); pseudo and system file systems do not.
bool isBrowsableMount(const QString& rootPath, const QString& fileSystemType,
                      const QString& homeFolder);

// The browsable root that holds the path (the longest one that contains it).
QString rootOf(const QString& path);
// The same among roots already listed.
QString rootOf(const QString& path, const QStringList& roots);

struct FolderEntry {
    QString path;
    QString label;  // the folder's own name, "/" for the root
    int depth;      // 0 for the root
    bool isCurrent;
};

// A folder's visible entries (names not starting with '.'), read in one pass over it:
// the names of its subfolders and of its regular files, links followed, in the order
// the folder gives them. Raises FileNotFound for a vanished folder, FileUnreadable for
// one that cannot be listed.
struct FolderReading {
    QString folder;  // absolute and clean
    QStringList folders;
    QStringList files;
};
FolderReading readFolder(const QString& folder);

// The folder's ancestors from the root down, the folder itself, then its
// visible subfolders sorted case-insensitively one level deeper.
// Raises as readFolder().
std::vector<FolderEntry> folderListing(const QString& folder);
std::vector<FolderEntry> folderListing(FolderReading reading);

// The names of the folder's visible files matching any of the ';'-separated
// globs, ignoring case, sorted case-insensitively. Raises as readFolder().
QStringList matchingFiles(const QString& folder, const QString& pattern);
QStringList matchingFiles(FolderReading reading, const QString& pattern);

// The user's pictures folder when it exists, else the home folder.
QString startFolder();

// Raises FileNotFound or FileUnreadable unless the folder can be listed.
void checkFolderReadable(const QString& folder);

}  // namespace platform::files
