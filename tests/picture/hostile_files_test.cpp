// SPDX-License-Identifier: GPL-2.0-or-later
// Files that are not what they seem: each is refused at once, in its own words, or loads
// when it is in fact a sound picture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <exception>
#include <vector>

#include "platform/files/file_name.h"
#include "platform/files/file_system.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_loader.h"
#include "platform/picture/raster_decoder.h"
#include "tests/picture/picture_test_support.h"
#include "tests/support/runtime_errors.h"

using picture_test::testPicture;
using platform::ErrorCode;
using platform::picture::loadPictureFile;

namespace {

// Builds misleading files in a temporary folder, hands them to the picture loader and checks both
// the refusals and the loads that must still succeed. The refusal cases share one path: a file is
// made, loaded through errorFrom, and the error is checked for its code, the file's path and the
// words that explain the cause, within three seconds. The later tests cover scaling to a bound and
// the reuse of an earlier decode, which they detect through QImage's cache key. The descriptor
// test lowers a limit of the whole process, so it must put that limit back before it judges the
// result.
class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // The QFile is closed and flushed by its destructor on return, so the bytes are on disk before
    // the caller uses the returned path. A name used twice in one test overwrites the earlier
    // file.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // The first `fraction` of a test picture, as a new file.
    QString cutOff(const QString& picture, double fraction) {
        // The copy keeps the fixture's base name, so its suffix still fits its content. The byte
        // count is rounded down, and a fraction of 1.0 gives a whole copy that a test may alter
        // without touching the fixture.
        QFile source(testPicture(picture));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        return write(QFileInfo(picture).fileName(),
                     bytes.left(static_cast<qsizetype>(bytes.size() * fraction)));
    }

    // The path must appear in the description as well as the words, so that a user with several
    // pictures can tell which one failed. The trace names the path too, because one test may call
    // this several times.
    void expectRefusal(const QString& path, ErrorCode code, const char* words) {
        SCOPED_TRACE(path.toStdString());
        QElapsedTimer clock;
        clock.start();
        const auto error = errorFrom([&] { loadPictureFile(path); });
        // The time is read after the load has returned, so it covers any wait for a helper as well
        // as the opening of the file.
        EXPECT_LT(clock.elapsed(), 3000);  // never the helper's whole time limit
        EXPECT_EQ(error.code(), code) << error.description();
        EXPECT_NE(error.description().find(path.toStdString()), std::string::npos);
        EXPECT_NE(error.description().find(words), std::string::npos) << error.description();
    }

    QTemporaryDir folder;
};

TEST_F(HostileFiles, OnlyRegularFilesAreOpenedAndNothingBlocks) {
    const QString fifo = folder.filePath("x.jpg");
    // A plain open for reading on a named pipe waits until some process opens it for writing, and
    // none does here. The kind of file has to be found out without such a wait.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = folder.filePath("zero.jpg");
    // The link has a picture's name but leads to a device whose data never ends, so reading it to
    // the end would not finish. The refusal must describe the target, not the link.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const QString dangling = folder.filePath("gone.gif");
    // QFile::link does not need its target to exist. The refusal must be FileNotFound, since what
    // is missing is the file behind the link.
    ASSERT_TRUE(QFile::link(folder.filePath("nothing-here"), dangling));
    expectRefusal(fifo, ErrorCode::FileUnreadable, "is a named pipe, not a picture file");
    expectRefusal(device, ErrorCode::FileUnreadable, "is a device, not a picture file");
    expectRefusal(dangling, ErrorCode::FileNotFound, "does not exist");
    expectRefusal(folder.path(), ErrorCode::FileUnreadable, "is a folder");
}

TEST_F(HostileFiles, AHugeSparseFileIsRefusedForItsSize) {
    const QString path = write("huge.jpg", QByteArray::fromHex("ffd8ffe000104a464946"));
    // The resize leaves a hole after the ten bytes written, so the size is large while hardly a
    // block is stored. 20 << 30 is 21474836480 bytes, which divided by 1048576 gives the 20480 MB
    // in the message. The qint64 matters: the same shift in a 32-bit int would overflow.
    ASSERT_TRUE(QFile::resize(path, qint64{20} << 30));  // 20 GB, no disk used
    expectRefusal(path, ErrorCode::InvalidPicture, "is too large: it holds 20480 MB");
}

TEST_F(HostileFiles, AnUnreadableFileSaysPermissionDenied) {
    // Permission bits do not stop root from reading, so the load would succeed and the expected
    // refusal would not come.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const QString path = cutOff("good/jpg/pillow-hopper.jpg", 1.0);
    // With just the owner's write bit left, the open for reading fails, although the content is a
    // whole, sound picture.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    expectRefusal(path, ErrorCode::FileUnreadable, "cannot be opened: permission denied");
}

TEST_F(HostileFiles, CutOffPicturesEndEarly) {
    // Three formats are cut after 60 percent of their bytes, and a missing end has to be reported
    // in the same words for each of them.
    for (const char* picture :
         {"good/jpg/pillow-hopper.jpg", "good/jpg/imagers-cat.jpg", "good/gif/pillow-hopper.gif",
          "good/bmp/bmpsuite-rgb24.bmp", "good/bmp/bmpsuite-pal8.bmp"})
        expectRefusal(cutOff(picture, 0.6), ErrorCode::InvalidPicture, "ends early");
}

// A JPEG of 16000 scans takes most of a minute to decode; its markers alone show it.
TEST_F(HostileFiles, AJpegOfManyScansIsRefusedBeforeDecoding) {
    QFile source(testPicture("good/jpg/pillow-hopper.jpg"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray jpeg = source.readAll();
    // The last end-of-image marker is sought because the same two bytes can occur earlier, for
    // example at the end of an embedded thumbnail. The scans go in before it, since a reader may
    // stop at the marker and not see what follows. A result of -1 would mean that there is no
    // marker.
    const qsizetype end = jpeg.lastIndexOf("\xFF\xD9");
    ASSERT_GT(end, 0);
    // Refinement scans of the first component's first coefficient, each one bit deeper.
    QByteArray scans;
    const QByteArray refinement = QByteArray::fromHex("ffda000801010000001000");
    // The same 11 bytes repeated 16000 times add 176000 bytes, so the file stays small and its
    // size gives no reason to refuse it. The refusal has to come from counting scans, and 16000 is
    // far past the 100 named in the message.
    for (int i = 0; i < 16000; ++i) scans += refinement;
    jpeg.insert(end, scans);
    expectRefusal(write("scans.jpg", jpeg), ErrorCode::InvalidPicture, "more than 100 scans");
}

// Found by the fuzzer: a BMP header whose row size times its height overflowed in the
// check for a cut-off end (the decoder the helper runs, called here directly).
TEST(HostileHeaders, AnAbsurdBmpHeaderIsRefusedSoundly) {
    const QByteArray bmp =
        QByteArray::fromBase64("Qk0EAJgA7QAAAAgBAAABfkAAAAEAYnAAHYWeACAAAAAAAAAAAQAO8y0OAAA=");
    // The decoder takes bytes, so no file and no fixture are needed. Called in this process it
    // throws PictureRefusal itself, and the test expects that type instead of a RuntimeError with
    // a code.
    EXPECT_THROW(platform::picture::decodeRasterPicture(bmp, platform::picture::PictureKind::Bmp),
                 platform::picture::PictureRefusal);
}

TEST_F(HostileFiles, AHighlyCompressedPictureLoads) {
    const QString gif = QStringLiteral(PARQUO_FIXTURES "/two-colour-3000x2000.gif");
    // 3000 x 2000 is 6000000 pixels, so fewer than 6000 bytes means more than 1000 pixels for each
    // byte. The assertion keeps the case meaningful if the fixture is replaced. Such a ratio alone
    // must not lead to a refusal.
    ASSERT_LT(QFileInfo(gif).size(), 6000);  // over a thousand pixels a byte
    const QImage image = loadPictureFile(gif);
    EXPECT_EQ(image.size(), QSize(3000, 2000));
    // The first and the last pixel have different colours, so a picture left blank or filled with
    // one colour fails one of the two checks.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(2999, 1999), qRgb(255, 255, 255));
}

TEST_F(HostileFiles, NamesThatAreNotUtf8AreListedAndOpen) {
    // Neither byte is valid UTF-8 where it stands: 0xE9 would need continuation bytes but a space
    // follows, and 0xFF occurs nowhere in UTF-8. The name is put together as raw bytes because a
    // QString holds UTF-16 and is no direct carrier for them.
    const QByteArray native = QFile::encodeName(folder.path()) + "/caf\xE9 \xFF.jpg";
    QFile source(testPicture("good/jpg/pillow-hopper.jpg"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    // POSIX open takes the bytes as they are, so the name on disk does not depend on how Qt would
    // encode it.
    const int fd = open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // A short write would leave a cut-off picture, and the load below would then fail for a reason
    // that has nothing to do with the name.
    ASSERT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
    close(fd);

    const QStringList listed = platform::files::matchingFiles(folder.path(), "*.jpg");
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0].startsWith(QStringLiteral("caf")));
    // How the odd bytes look in the listed name is left open beyond the leading "caf". What counts
    // is the way back: nativeFileName must return exactly the bytes on disk, or the listed file
    // could not be opened.
    EXPECT_EQ(platform::files::nativeFileName(listed[0]), QByteArray("caf\xE9 \xFF.jpg"));
    EXPECT_EQ(loadPictureFile(platform::files::joinPath(folder.path(), listed[0])).size(),
              QSize(128, 128));
}

// One load with a size limit: the fixture's path as testPicture takes it, the largest size
// allowed, and the size that must come back.
struct FitCase {
    const char* picture;
    QSize bound;
    QSize expected;
};

TEST(FitWithin, LargerPicturesComeScaledDownWithTheirAspect) {
    // The tighter side sets the scale for both. The 320 x 240 cat in 100 x 100 is scaled by
    // 100/320 = 0.3125, as 100/240 would leave it too wide, and 240 x 0.3125 gives the height of
    // 75. A bound larger than the picture does not enlarge it. The metafile rows hold the vector
    // formats to the same rule.
    const FitCase cases[] = {
        {"good/jpg/imagers-cat.jpg", {100, 100}, {100, 75}},
        {"good/jpg/imagers-cat.jpg", {640, 480}, {320, 240}},  // fits already
        {"good/gif/tk-deferredClearCode.gif", {320, 320}, {320, 260}},
        {"good/emf/emf2svg-test-023.emf", {100, 100}, {100, 59}},
        {"good/wmf/gdiplus-test.wmf", {385, 1000}, {385, 325}},
    };
    for (const FitCase& fit : cases) {
        SCOPED_TRACE(fit.picture);
        EXPECT_EQ(loadPictureFile(testPicture(fit.picture), fit.bound).size(), fit.expected);
    }
}

TEST(KeptPicture, OneDecodeServesEveryLoadWhileTheFileIsUnchanged) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("pick.jpg");
    ASSERT_TRUE(QFile::copy(testPicture("good/jpg/imagers-cat.jpg"), path));
    const QImage first = loadPictureFile(path);
    // QImage copies that share their data have the same cache key, while a second decode would
    // make a new one. Equal keys therefore show that the first result was handed out again.
    EXPECT_EQ(loadPictureFile(path).cacheKey(), first.cacheKey());
    // Another picture under the same name is decoded afresh.
    ASSERT_TRUE(QFile::remove(path));
    // QFile::copy does not overwrite an existing file, so the old one has to be removed first. The
    // two pictures differ in size, 320 x 240 against 128 x 128, so a stale result would show at
    // once.
    ASSERT_TRUE(QFile::copy(testPicture("good/jpg/pillow-hopper.jpg"), path));
    EXPECT_EQ(loadPictureFile(path).size(), QSize(128, 128));
}

// A rewrite in place with the same size that puts the modification time back is still seen.
TEST(KeptPicture, ARewriteThatRestoresTheModificationTimeIsDecodedAfresh) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("pick.bmp");
    ASSERT_TRUE(QFile::copy(testPicture("good/bmp/bmpsuite-pal8.bmp"), path));
    const QByteArray native = QFile::encodeName(path);
    // The word struct is needed because the function stat has the same name. The times are taken
    // before the first load, so they describe the file as that load found it.
    struct stat before {};
    ASSERT_EQ(stat(native.constData(), &before), 0);
    const QImage first = loadPictureFile(path);

    QFile other(testPicture("good/bmp/bmpsuite-pal8topdown.bmp"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    const QByteArray bytes = other.readAll();
    // Equal sizes are a precondition: if they differed, the size alone would give the rewrite away
    // and the test would prove nothing about the times.
    ASSERT_EQ(bytes.size(), before.st_size);
    QFile rewritten(path);
    // ReadWrite opens the file without emptying it, so the new bytes replace the old ones in place
    // and the file keeps its inode.
    ASSERT_TRUE(rewritten.open(QIODevice::ReadWrite));
    ASSERT_EQ(rewritten.write(bytes), bytes.size());
    // The close must come before the times are restored, because buffered bytes written later
    // would move the modification time again.
    rewritten.close();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    // After this the path, inode, size and modification time match the first load. Setting the
    // times moves the file's status-change time to the present, and utimensat has no way to put
    // that one back.
    ASSERT_EQ(utimensat(AT_FDCWD, native.constData(), times, 0), 0);

    EXPECT_NE(loadPictureFile(path).cacheKey(), first.cacheKey());
}

}  // namespace

namespace {

TEST_F(HostileFiles, APictureWithAZeroSideIsDamagedNotTooLarge) {
    // The width of 0 comes with a height of 32, both far below any upper limit, so the message
    // must speak of nothing to show and give the two numbers.
    expectRefusal(testPicture("bad/pillow-zero_width.gif"), ErrorCode::InvalidPicture,
                  "holds a picture of 0 x 32 pixels, which has nothing to show");
}

// With every descriptor taken, the loader says so instead of blaming the helper program.
TEST_F(HostileFiles, TooFewFileDescriptorsAreReportedAsSuch) {
    const QString path = testPicture("good/jpg/pillow-hopper.jpg");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Just the soft limit is lowered. The hard limit stays as it was, so the old value can be
    // restored without privileges. A limit of 256 also keeps the loop below short.
    rlimit lowered = saved;
    lowered.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> taken;
    // Each dup takes a free descriptor without opening anything, until the limit makes it return
    // -1. The numbers are kept so that they can be given back.
    for (int fd = dup(STDERR_FILENO); fd >= 0; fd = dup(STDERR_FILENO)) taken.push_back(fd);
    // Room for the picture file and the helper's program, and one short of a pipe.
    for (int i = 0; i < 3 && !taken.empty(); ++i) {
        close(taken.back());
        taken.pop_back();
    }
    // Looked at once the descriptors are back: the sanitizers' own checks need one.
    std::exception_ptr thrown;
    // Whatever is thrown must be caught here. If it escaped, the descriptors would stay taken and
    // the limit lowered for the tests that follow in this process.
    try {
        loadPictureFile(path);
    } catch (...) {
        thrown = std::current_exception();
    }
    for (const int fd : taken) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    // The kept exception is thrown again inside errorFrom, so it is examined like any other load
    // error, now that files can be opened once more.
    const auto error = errorFrom([&] {
        if (thrown) std::rethrow_exception(thrown);
    });
    EXPECT_EQ(error.code(), ErrorCode::InvalidPicture);
    EXPECT_NE(error.description().find("too many files open"), std::string::npos)
        << error.description();
}

}  // namespace
