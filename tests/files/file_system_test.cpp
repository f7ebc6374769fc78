// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/files/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/runtime_error.h"
#include "tests/support/runtime_errors.h"

using platform::ErrorCode;
using platform::RuntimeError;
using platform::files::FolderEntry;

namespace {

// The calls the chooser makes on a folder, which must fail alike.
const std::vector<std::pair<const char*, std::function<void(const QString&)>>> kFolderCalls = {
    {"readFolder", [](const QString& f) { platform::files::readFolder(f); }},
    {"folderListing", [](const QString& f) { platform::files::folderListing(f); }},
    {"matchingFiles", [](const QString& f) { platform::files::matchingFiles(f, "*.jpg"); }},
    {"checkFolderReadable", [](const QString& f) { platform::files::checkFolderReadable(f); }},
};

// Creates an empty file; the QFile closes it when it goes out of scope. The parent folder must
// already exist, because opening a file makes no folders. A failed ASSERT here leaves only this
// helper, so the calling test is marked failed but runs on.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Every test gets a fresh fixture and so a temporary folder of its own, which QTemporaryDir
// deletes with its contents when the fixture is destroyed.
class FolderTree : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return temp_.filePath(relative); }
    // mkpath also creates missing parents, so "pics/gamma/deeper" alone yields three folders, and
    // a folder that already exists counts as success.
    void makeFolders(const QStringList& relatives) {
        for (const QString& r : relatives) ASSERT_TRUE(QDir().mkpath(path(r)));
    }

    QTemporaryDir temp_;
};

}  // namespace

// The folder may or may not end in a separator: "/" and "/media/usb/" must not gain a second one,
// while "/ab" must gain its first.
TEST(JoinPath, AddsOneSeparator) {
    struct Case {
        const char *folder, *name, *joined;
    } cases[] = {
        {"/home/me", "a.jpg", "/home/me/a.jpg"},
        {"/", "a.jpg", "/a.jpg"},
        {"/ab", "x", "/ab/x"},
        {"/media/usb/", "IMG_0001.JPG", "/media/usb/IMG_0001.JPG"},
        {"/a b/c", "d e.gif", "/a b/c/d e.gif"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::files::joinPath(c.folder, c.name), QString(c.joined)) << c.folder;
    }
}

TEST(ProgramFolder, HoldsThisProgramWithoutTrailingSeparator) {
    const QString folder = platform::files::programFolder();
    ASSERT_FALSE(folder.isEmpty());
    // The root is the one folder whose path may end in a separator, since the separator is its
    // whole name.
    EXPECT_TRUE(folder == "/" || !folder.endsWith('/')) << folder.toStdString();
    // Looks for the running test binary itself, so this name must match that of the built
    // executable.
    EXPECT_TRUE(platform::files::fileExists(platform::files::joinPath(folder, "files_test")));
}

TEST_F(FolderTree, FileExistsForFilesAndFoldersOnly) {
    makeFolders({"sub"});
    touch(path("a.jpg"));
    EXPECT_TRUE(platform::files::fileExists(path("a.jpg")));
    EXPECT_TRUE(platform::files::fileExists(path("sub")));
    EXPECT_FALSE(platform::files::fileExists(path("missing.jpg")));
    EXPECT_FALSE(platform::files::fileExists(""));
}

// Left out of the expected listing are the file zeta.jpg, the hidden .thumbnails and the
// grandchild deeper. Sibling folders of the ancestors are not expected either: above the current
// folder there is one entry per level.
TEST_F(FolderTree, ListingShowsAncestorsCurrentAndSortedVisibleSubfolders) {
    makeFolders({"pics/beta", "pics/Alpha", "pics/gamma/deeper", "pics/.thumbnails"});
    touch(path("pics/zeta.jpg"));
    const QString current = path("pics");

    std::vector<FolderEntry> expected = {{"/", "/", 0, false}};
    QString ancestor = "/";
    // Skipping empty parts drops the one before the leading slash. For a current folder
    // /tmp/x/pics the parts are tmp, x and pics, which get depths 1, 2 and 3 below the root's 0;
    // only pics is marked current, and its subfolders get depth 4.
    const QStringList parts = current.split('/', Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        ancestor = platform::files::joinPath(ancestor, parts[i]);
        expected.push_back({ancestor, parts[i], i + 1, i + 1 == parts.size()});
    }
    const int below = static_cast<int>(parts.size()) + 1;
    for (const char* name : {"Alpha", "beta", "gamma"}) {
        expected.push_back({current + '/' + name, name, below, false});
    }

    // A trailing separator names the same folder.
    for (const QString& asked : {current, current + '/'}) {
        const std::vector<FolderEntry> listing = platform::files::folderListing(asked);
        // Has to be an ASSERT: the loop below indexes the listing by the expected size and would
        // read past the end of a shorter one.
        ASSERT_EQ(listing.size(), expected.size()) << asked.toStdString();
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(listing[i].path, expected[i].path) << i;
            EXPECT_EQ(listing[i].label, expected[i].label) << i;
            EXPECT_EQ(listing[i].depth, expected[i].depth) << i;
            EXPECT_EQ(listing[i].isCurrent, expected[i].isCurrent) << i;
        }
    }
}

TEST(FolderListing, RootIsCurrentAndItsSubfoldersHaveSinglySeparatedPaths) {
    const std::vector<FolderEntry> listing = platform::files::folderListing("/");
    ASSERT_GE(listing.size(), 2u);  // "/tmp" at least
    EXPECT_EQ(listing[0].path, "/");
    EXPECT_EQ(listing[0].label, "/");
    EXPECT_TRUE(listing[0].isCurrent);
    for (size_t i = 1; i < listing.size(); ++i) {
        // A path built by adding a separator to the root without checking would read "//tmp" and
        // fail here.
        EXPECT_EQ(listing[i].path, "/" + listing[i].label);
        EXPECT_EQ(listing[i].depth, 1);
        EXPECT_FALSE(listing[i].isCurrent);
        EXPECT_FALSE(listing[i].label.startsWith('.'));
    }
}

// Near misses stand beside the matches: "jpg" has no dot, "photo.jpeg" has another ending, and
// "folder.jpg" matches by name but is a folder.
TEST_F(FolderTree, MatchingFilesIgnoresCaseAndLeavesOutHiddenFilesAndFolders) {
    makeFolders({"folder.jpg"});
    for (const char* name :
         {"IMG_0001.JPG", "b.bmp", "a.Gif", "notes.txt", ".hidden.jpg", "jpg", "photo.jpeg"}) {
        touch(path(name));
    }
    // QFile::link takes the target first, then the link's name. The link is matched by its own
    // name, shortcut.ico, and listed because its target is a file; broken.jpg fits the pattern too
    // but leads nowhere, so it is left out.
    ASSERT_TRUE(QFile::link(path("b.bmp"), path("shortcut.ico")));
    ASSERT_TRUE(QFile::link(path("nowhere.bmp"), path("broken.jpg")));

    const QString pattern = "*.jpg;*.bmp;*.gif;*.dib;*.emf;*.wmf;*.ico;*.cur";
    // The order ignores case as well: comparing plain character codes would put "IMG_0001.JPG"
    // before "a.Gif".
    EXPECT_EQ(platform::files::matchingFiles(temp_.path(), pattern),
              (QStringList{"a.Gif", "b.bmp", "IMG_0001.JPG", "shortcut.ico"}));
    // Blanks around a pattern are dropped, and the empty piece after the semicolon must match
    // nothing, or the other files would appear too. Only a wholly empty pattern stands for all
    // files, as a later test shows.
    EXPECT_EQ(platform::files::matchingFiles(temp_.path(), " *.TXT ;"), QStringList{"notes.txt"});
}

// Links, and file systems that leave the entry's type unsaid, are looked at through the
// link; what is neither a file nor a folder (a pipe, a dangling link) is left out.
TEST_F(FolderTree, OnePassTellsFilesFromFoldersThroughLinks) {
    makeFolders({"pics/real", "pics/Zoo"});
    touch(path("pics/b.jpg"));
    // The pipe is named like a picture, so only its type can keep it out of the files.
    ASSERT_EQ(mkfifo(path("pics/pipe.jpg").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("pics/b.jpg"), path("pics/a.jpg")));
    ASSERT_TRUE(QFile::link(path("pics/real"), path("pics/linked")));
    ASSERT_TRUE(QFile::link(path("pics/pipe.jpg"), path("pics/pipe link.jpg")));
    ASSERT_TRUE(QFile::link(path("pics/nowhere"), path("pics/dangling")));

    const platform::files::FolderReading reading = platform::files::readFolder(path("pics"));
    EXPECT_EQ(reading.folder, QDir::cleanPath(path("pics")));
    // The reading's own order is not part of what is tested, so copies are sorted. This sort heeds
    // case, which is why Zoo comes first here but last in the listing below.
    QStringList folders = reading.folders;
    folders.sort();
    EXPECT_EQ(folders, (QStringList{"Zoo", "linked", "real"}));
    QStringList files = reading.files;
    files.sort();
    EXPECT_EQ(files, (QStringList{"a.jpg", "b.jpg"}));

    // The overloads that take a reading are checked against the same facts, so the listing and the
    // matching must agree with that one pass over the folder.
    const std::vector<FolderEntry> listing = platform::files::folderListing(reading);
    QStringList labels;
    for (const FolderEntry& entry : listing)
        if (!entry.isCurrent && entry.path.startsWith(path("pics/"))) labels << entry.label;
    EXPECT_EQ(labels, (QStringList{"linked", "real", "Zoo"}));
    EXPECT_EQ(platform::files::matchingFiles(reading, "*.JPG"), (QStringList{"a.jpg", "b.jpg"}));
}

TEST_F(FolderTree, GlobsBeyondAnEndingAreMatchedWhole) {
    for (const char* name : {"IMG_01.jpg", "IMG_123.jpg", "img_02.JPG", "x.jpg.txt", "[1].gif"})
        touch(path(name));
    // Each question mark stands for exactly one character, so IMG_123.jpg is out of the first
    // case. The bracket in "*1].gif" is an ordinary character. "[1].gif" sorts first, which fits
    // comparing in lower case: "[" is 91 and "i" is 105, whereas a capital "I" is 73.
    struct Case {
        const char* pattern;
        QStringList matched;
    } cases[] = {
        {"IMG_??.jpg", {"IMG_01.jpg", "img_02.JPG"}},
        {"*.jpg", {"IMG_01.jpg", "img_02.JPG", "IMG_123.jpg"}},
        {"*.txt;*1].gif", {"[1].gif", "x.jpg.txt"}},
        {"", {"[1].gif", "IMG_01.jpg", "img_02.JPG", "IMG_123.jpg", "x.jpg.txt"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::files::matchingFiles(temp_.path(), c.pattern), c.matched) << c.pattern;
    }
}

TEST_F(FolderTree, VanishedFolderIsReportedByName) {
    makeFolders({"gone/child"});
    touch(path("plain.jpg"));
    ASSERT_TRUE(QDir(path("gone")).removeRecursively());
    // The folder itself, one below it, and a file standing where a folder is wanted.
    for (const QString& folder : {path("gone"), path("gone/child"), path("plain.jpg")}) {
        for (const auto& [call, action] : kFolderCalls) {
            // All calls share the checks below, so the trace tells which call on which folder
            // failed.
            SCOPED_TRACE(std::string(call) + " " + folder.toStdString());
            const RuntimeError error = errorFrom([&] { action(folder); });
            EXPECT_EQ(error.code(), ErrorCode::FileNotFound) << call;
            EXPECT_EQ(error.description(),
                      "The folder \"" + folder.toStdString() + "\" no longer exists.")
                << call;
        }
    }
}

TEST_F(FolderTree, UnlistableFolderIsPermissionDenied) {
    // Permission bits do not stop root, so the calls would succeed and no error would come.
    if (geteuid() == 0) GTEST_SKIP() << "root may open any folder";
    makeFolders({"locked", "unsearchable"});
    touch(path("locked/a.jpg"));
    ASSERT_TRUE(QFile::setPermissions(path("locked"), {}));
    // Without the execute bit the names in this folder can still be read, but nothing in it can be
    // reached. The calls must refuse it just like the folder that cannot be read at all.
    ASSERT_TRUE(QFile::setPermissions(path("unsearchable"), QFile::ReadOwner | QFile::WriteOwner));
    for (const QString& folder : {path("locked"), path("unsearchable")}) {
        for (const auto& [call, action] : kFolderCalls) {
            SCOPED_TRACE(std::string(call) + " " + folder.toStdString());
            const RuntimeError error = errorFrom([&] { action(folder); });
            EXPECT_EQ(error.code(), ErrorCode::FileUnreadable) << call;
            EXPECT_EQ(error.description(), "The folder \"" + folder.toStdString() +
                                               "\" cannot be opened: permission denied.")
                << call;
        }
    }
    // Gives the owner access again so that the temporary folder can be deleted with what is in it.
    // The checks above are EXPECTs, so a failed one does not skip this.
    for (const char* name : {"locked", "unsearchable"}) {
        QFile::setPermissions(path(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(BrowsableRoots, StartWithTheRootAndRepeatNone) {
    const QStringList roots = platform::files::browsableRoots();
    ASSERT_FALSE(roots.isEmpty());
    EXPECT_EQ(roots.first(), "/");
    // A set keeps one of each, so equal sizes mean no root is listed twice.
    EXPECT_EQ(roots.size(), QSet<QString>(roots.begin(), roots.end()).size());
    for (const QString& root : roots) {
        EXPECT_TRUE(QFileInfo(root).isDir()) << root.toStdString();
    }
}

TEST(BrowsableRoots, KeepUserMountsAndDropSystemOnes) {
    struct Case {
        const char *root, *type;
        bool browsable;
    } cases[] = {
        {"/", "ext4", true},
        {"/media/me/USB STICK", "vfat", true},
        {"/run/media/me/CAMERA", "exfat", true},
        {"/mnt", "nfs", true},
        {"/mnt/backup", "ext4", true},
        {"/home", "ext4", true},  // holds the home folder
        {"/home/me", "btrfs", true},
        {"/mnt/scratch", "tmpfs", false},
        {"/media/cdrom", "squashfs", false},
        {"/proc", "proc", false},
        {"/sys", "sysfs", false},
        {"/sys/fs/cgroup/cpu", "cgroup", false},
        {"/dev", "devtmpfs", false},
        {"/boot", "ext4", false},
        {"/boot/efi", "vfat", false},
        {"/run/user/1000/doc", "fuse.portal", false},
        {"/var/lib/docker/overlay2/x/merged", "overlay", false},
        {"/snap/core/1", "squashfs", false},
        {"/mntx", "ext4", false},
        {"/home/other", "ext4", false},
    };
    // Place and type must both fit: /mnt/scratch is in a good place but is a tmpfs, /boot is ext4
    // but in the wrong place. /mntx shows that names are compared whole, not as prefixes of text.
    // With /home/me as the home folder, /home and /home/me pass and /home/other does not.
    for (const Case& c : cases) {
        EXPECT_EQ(platform::files::isBrowsableMount(c.root, c.type, "/home/me"), c.browsable)
            << c.root << " " << c.type;
    }
}

TEST(RootOf, PicksAContainingRoot) {
    const QStringList roots = platform::files::browsableRoots();
    EXPECT_EQ(platform::files::rootOf("/"), "/");
    for (const QString& root : roots) {
        // Each root owns paths beneath it, unless a longer root is deeper still.
        const QString inside = platform::files::joinPath(root, "some/folder");
        // The roots differ between machines, so only a lower bound is checked. With roots "/" and
        // "/home", the owner of /home/some/folder must be at least five characters long, which
        // rules out "/".
        const QString owner = platform::files::rootOf(inside);
        EXPECT_TRUE(roots.contains(owner));
        EXPECT_TRUE(owner.size() >= root.size()) << inside.toStdString();
    }
}

TEST_F(FolderTree, StartFolderPrefersPicturesOverHome) {
    // The environment belongs to the whole process, so both variables are saved here and put back
    // before the checks, leaving later tests unaffected.
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(temp_.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));  // no user-dirs.dirs

    const QString withoutPictures = platform::files::startFolder();
    makeFolders({"Pictures"});
    // Asked again in the same process, so the answer must come from a fresh look at the disk and
    // not from the first call.
    const QString withPictures = platform::files::startFolder();

    qputenv("HOME", savedHome);
    // A null value means the variable was not set at all, which differs from set but empty, so it
    // is removed instead of written back.
    if (savedConfig.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }
    EXPECT_EQ(withoutPictures, temp_.path());
    EXPECT_EQ(withPictures, path("Pictures"));
}

// The application object must exist before the first test runs and last until the final one ends,
// hence a main of its own.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // programFolder() asks the application
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
