// SPDX-License-Identifier: GPL-2.0-or-later
// Every way the picture helper can fail becomes a RuntimeError naming the file, in bounded
// time and memory; and the real helper runs confined.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

#include "platform/picture/helper/client/helper_process.h"
#include "platform/picture/picture_loader.h"
#include "tests/picture/picture_test_support.h"
#include "tests/support/runtime_errors.h"

using picture_test::testPicture;
using platform::ErrorCode;
using platform::picture::loadPictureFile;

namespace {

constexpr qint64 kMiB = 1 << 20;

// The most memory this process has held so far, from /proc/self/status.
qint64 peakMemoryBytes() {
    // The value is given in kB after a run of spaces: "VmHWM:     5120 kB" is cut to "5120 kB",
    // then to 5120, and becomes 5242880 bytes. The peak does not fall when memory is freed, so
    // callers compare two readings instead of using one.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ')[0].toLongLong() * 1024;
    // Zero stands for an unknown peak, when the status file has no such line.
    return 0;
}

// Marks the fake helpers this test process starts, apart from other tests' at the same time.
QString ownTag() {
    // The process number makes the tag differ between test processes running at the same time, for
    // example PARQUO_FAKE_HELPER_TAG=1234.
    return QStringLiteral("PARQUO_FAKE_HELPER_TAG=%1").arg(getpid());
}

// Live processes (zombies aside) that this test process started as fake helpers.
int ownHelpersRunning() {
    // The tag is looked for in each process's environment, not in its parentage. A process forked
    // by a helper inherits the environment, so it is counted even after the helper has died and it
    // has another parent.
    int count = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
        // Entries of /proc that are no process, and processes of other users, have no environment
        // to read here and are passed over. The entries are separated by zero bytes and compared
        // whole, so a tag ending in 12 does not match one ending in 123.
        if (!environ.open(QIODevice::ReadOnly) ||
            !environ.readAll().split('\0').contains(ownTag().toUtf8()))
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // A process may end between the two reads; it is then gone and rightly not counted.
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // The program name stands in parentheses and may itself hold spaces or a closing one, so
        // the search is for the last ')'. Two characters on comes the state: "77 (a b) S 1" gives
        // "S". A zombie has ended and merely waits to be collected.
        if (line.mid(line.lastIndexOf(')') + 2, 1) != "Z") ++count;
    }
    return count;
}

struct HelperFailure {
    const char* mode;
    const char* picture;
    int cpuSeconds;
    int timeoutMilliseconds;
    qint64 memoryBytes;
    const char* expected;  // part of the description
};

class HelperFailureTest : public ::testing::TestWithParam<HelperFailure> {
protected:
    void TearDown() override { picture_test::useBuiltHelper(); }
};

TEST_P(HelperFailureTest, BecomesAnErrorNamingTheFileInBoundedTimeAndMemory) {
    const HelperFailure& failure = GetParam();
    platform::picture::PictureHelperSettings settings;
    settings.program = QStringLiteral(PARQUO_FAKE_PICTURE_HELPER);
    settings.startAhead = false;  // a stand-in runs once, as it is told
    settings.cpuSeconds = failure.cpuSeconds;
    settings.timeoutMilliseconds = failure.timeoutMilliseconds;
    settings.memoryBytes = failure.memoryBytes;
    // The tag travels with the mode, so that ownHelpersRunning() can find this helper and whatever
    // it starts.
    settings.environment = {QStringLiteral("PARQUO_FAKE_HELPER_MODE=") + failure.mode, ownTag()};
    platform::picture::setPictureHelperSettings(settings);

    const QString path = testPicture(failure.picture);
    // Taken before the load, so that the peak left by earlier tests in this process is not charged
    // to this case.
    const qint64 memoryBefore = peakMemoryBytes();
    QElapsedTimer clock;
    clock.start();
    const auto error = errorFrom([&] { loadPictureFile(path); });
    // The two seconds on top allow for starting the helper and ending it: the case with a limit of
    // 300 ms must be over within 2300 ms.
    EXPECT_LT(clock.elapsed(), failure.timeoutMilliseconds + 2000);
    // A flood of reply is cut off at the picture it announced (64 MB here).
    EXPECT_LT(peakMemoryBytes() - memoryBefore, 200 * kMiB);
    EXPECT_EQ(error.code(), ErrorCode::InvalidPicture);
    EXPECT_NE(error.description().find(path.toStdString()), std::string::npos);
    EXPECT_NE(error.description().find(failure.expected), std::string::npos) << error.description();

    // This is asked directly after the error arrives, with no grace period. The helper and its
    // offspring must therefore be dead by the time loadPictureFile throws.
    EXPECT_EQ(ownHelpersRunning(), 0) << "something the helper started outlived it";
}

constexpr const char* kEmf = "good/emf/emf2svg-test-023.emf";
constexpr const char* kJpeg = "good/jpg/imagers-cat.jpg";

// The limits are set so that a chosen one is reached first. The spin case has one second of
// processor time against twenty of waiting, while the sleep case has 300 ms of waiting against
// three seconds of processor time, and both must read "took too long". The status cases tie an
// exit code to its own words.
INSTANTIATE_TEST_SUITE_P(
    Modes, HelperFailureTest,
    ::testing::Values(
        HelperFailure{"abort", kEmf, 3, 10000, 1024 * kMiB, "decoding it failed"},
        HelperFailure{"spin", kJpeg, 1, 20000, 1024 * kMiB, "took too long"},
        HelperFailure{"sleep", kEmf, 3, 300, 1024 * kMiB, "took too long"},
        HelperFailure{"hog", kEmf, 10, 20000, 256 * kMiB, ""},
        HelperFailure{"garbage", kJpeg, 3, 10000, 1024 * kMiB, "gave no picture"},
        HelperFailure{"print", kJpeg, 3, 5000, 1024 * kMiB, "gave no picture"},
        HelperFailure{"flood", kJpeg, 3, 5000, 1024 * kMiB, "gave no picture"},
        HelperFailure{"fork", kJpeg, 3, 2000, 1024 * kMiB, "gave no picture"},
        HelperFailure{"status-66", kEmf, 3, 10000, 1024 * kMiB, "EMF data cannot be read"},
        HelperFailure{"status-67", kEmf, 3, 10000, 1024 * kMiB, "too large"},
        HelperFailure{"status-68", kEmf, 3, 10000, 1024 * kMiB,
                      "needs more memory than a picture may use"},
        HelperFailure{"killed", kJpeg, 3, 10000, 1024 * kMiB, "was ended from outside Parquo"}),
    [](const auto& info) {
        // GoogleTest accepts just letters, digits and underscores in these names, so "status-66"
        // becomes "status_66".
        std::string name = info.param.mode;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(PictureHelper, MissingOrNotExecutableProgramIsReported) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString notExecutable = folder.filePath(QStringLiteral("parquo-picture-helper"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PARQUO_FAKE_PICTURE_HELPER), notExecutable));
    // QFile::copy carries the permissions over, so the copy could be run until its execute bits
    // are taken away here. The file itself is there and whole, which sets this case apart from the
    // missing one.
    ASSERT_TRUE(QFile::setPermissions(notExecutable, QFile::ReadOwner | QFile::WriteOwner));
    const std::pair<QString, const char*> cases[] = {
        {QStringLiteral("/nonexistent/parquo-picture-helper"),
         "/nonexistent/parquo-picture-helper\" is missing"},
        {notExecutable, "\" cannot be run: it is not executable"},
    };
    for (const auto& [program, expected] : cases) {
        SCOPED_TRACE(program.toStdString());
        platform::picture::PictureHelperSettings settings;
        settings.program = program;
        settings.startAhead = false;
        platform::picture::setPictureHelperSettings(settings);
        const auto error =
            errorFrom([] { loadPictureFile(testPicture("good/wmf/libwmf-ant.wmf")); });
        // The code is the same as for a damaged picture, although this picture is sound. The
        // description alone tells that the program is at fault.
        EXPECT_EQ(error.code(), ErrorCode::InvalidPicture);
        EXPECT_NE(error.description().find(expected), std::string::npos) << error.description();
    }
    picture_test::useBuiltHelper();
}

// Even a helper that does not confine itself gets no socket, file or process of its own.
TEST(PictureHelper, ASubstituteHelperIsHeldFromItsFirstInstruction) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("escaped"));
    platform::picture::HelperCommand command;
    command.program = QStringLiteral(PARQUO_FAKE_PICTURE_HELPER);
    command.environment = {QStringLiteral("PARQUO_FAKE_HELPER_MODE=escape"),
                           QStringLiteral("PARQUO_FAKE_HELPER_TARGET=") + target};
    // runHelper is called directly, without the loader, because the test needs the raw exit code.
    // The helper's input is simply the test's own, as no picture is sent.
    command.inputFd = STDIN_FILENO;
    command.replyBound = QSize(10, 10);
    platform::picture::ReplyReader reply(command.replyBound);
    const platform::picture::HelperRun run = platform::picture::runHelper(command, reply);
    // An exit code means something only when the program ended by itself, so a helper killed by a
    // signal must stop the test here.
    ASSERT_TRUE(run.exited);
    // The values add up, so 3 would mean that both the socket and the file worked.
    EXPECT_EQ(run.exitCode, 0) << "bits of what worked: 1 socket, 2 file, 4 process";
    // Checked from outside as well, so that the result does not rest on the helper's own report.
    EXPECT_FALSE(QFile::exists(target));
}

// What /proc shows of a running helper.
struct HelperView {
    QByteArray status;
    QByteArray environment;
    QStringList descriptors;
};

// Finds the child by its parent's number and copies what /proc says about it. There must be one
// child at most: with several, the later status would replace the earlier one while the
// descriptors piled up. With none, the view stays empty.
HelperView viewOfChild() {
    HelperView view;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // The fields after the program name start with the state and the parent's number: "77
        // (helper) S 1234" leaves "S" and "1234", so index 1 is compared with this process.
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.size() < 2 || after[1].toInt() != getpid()) continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(entry));
        QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
        if (status.open(QIODevice::ReadOnly)) view.status = status.readAll();
        if (environ.open(QIODevice::ReadOnly)) view.environment = environ.readAll();
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(entry));
        // A descriptor is recorded as its number and the kind of its target. For a pipe the part
        // after the last slash is like "pipe:[5678]", which is cut at the colon to give "0=pipe",
        // while /dev/null gives "2=null".
        for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System))
            view.descriptors
                << fd + "=" +
                       QFile::symLinkTarget(fds.filePath(fd)).section('/', -1).section(':', 0, 0);
    }
    return view;
}

TEST(PictureHelper, RunsUnderSeccompWithNoNewPrivilegesNoEnvironmentAndOnlyItsPipes) {
    // No helper waits ahead meanwhile: the one looked at is the only child.
    platform::picture::PictureHelperSettings noneAhead;
    noneAhead.startAhead = false;
    platform::picture::setPictureHelperSettings(noneAhead);
    for (const char* kind : {"jpeg", "emf"}) {
        SCOPED_TRACE(kind);
        int input[2];
        // The write end stays open in this process, so the helper gets neither data nor an end of
        // input and remains alive to be looked at.
        ASSERT_EQ(pipe(input), 0);
        platform::picture::HelperCommand command;
        command.program = QStringLiteral(PARQUO_PICTURE_HELPER);
        command.arguments = {QString::fromLatin1(kind)};
        command.inputFd = input[0];
        command.timeoutMilliseconds = 20000;
        command.replyBound = QSize(100, 100);
        // The helper waits for its input; look at it meanwhile, then let it end.
        HelperView view;
        // runHelper does not return before the helper is done, so the timer has to fire while it
        // waits, through this thread's event loop. The view must be taken before the close,
        // because the end of input lets the helper finish. The 1500 ms lie well within the 20000
        // ms time limit.
        QTimer::singleShot(1500, [&] {
            view = viewOfChild();
            close(input[1]);
        });
        platform::picture::ReplyReader reply(command.replyBound);
        const platform::picture::HelperRun run = platform::picture::runHelper(command, reply);
        close(input[0]);
        // No exit code is expected, since the helper was given no picture to decode.
        EXPECT_TRUE(run.exited);
        // Both strings include the line breaks around them, so a whole line has to match, name and
        // value. These checks also fail on an empty view, which the two searches of the
        // environment below would let pass.
        EXPECT_TRUE(view.status.contains("\nSeccomp:\t2\n")) << view.status.toStdString();
        EXPECT_TRUE(view.status.contains("\nNoNewPrivs:\t1\n")) << view.status.toStdString();
        EXPECT_FALSE(view.environment.contains("DISPLAY=")) << view.environment.toStdString();
        EXPECT_FALSE(view.environment.contains("HOME=")) << view.environment.toStdString();
        // Its pipes, /dev/null for errors and its own event loop's wake-up descriptor.
        QStringList expected = {"0=pipe", "1=pipe", "2=null", "3=anon_inode"};
        view.descriptors.sort();
        // The list is compared whole, so an extra pipe would show too. A copy of the write end
        // left in the helper would keep its own input from ever ending.
        EXPECT_EQ(view.descriptors, expected) << view.descriptors.join(' ').toStdString();
    }
    picture_test::useBuiltHelper();
}

}  // namespace
