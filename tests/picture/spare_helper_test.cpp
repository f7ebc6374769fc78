// SPDX-License-Identifier: GPL-2.0-or-later
// The helper started ahead: once the program is idle after a decode, one helper waits,
// confined and asleep, for the next picture, decodes that one only and goes; a spare that
// died is replaced by one started on demand.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "platform/picture/helper/client/helper_client.h"
#include "platform/picture/picture_loader.h"
#include "tests/picture/picture_test_support.h"

using picture_test::testPicture;
using platform::picture::loadPictureFile;
using platform::picture::spareHelperProcess;

namespace {

// Handles events until a spare helper waits, for at most a few seconds.
pid_t waitForSpare() {
    QElapsedTimer clock;
    clock.start();
    while (spareHelperProcess() == 0 && clock.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return spareHelperProcess();
}

QByteArray procFile(pid_t pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fields of /proc/PID/stat after the command's name: state, parent, group, session...
QList<QByteArray> statFields(pid_t pid) {
    const QByteArray line = procFile(pid, "stat");
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

// Context switches so far: a sleeping process that never wakes adds none.
qint64 wakeUps(pid_t pid) {
    qint64 total = 0;
    for (const QByteArray& line : procFile(pid, "status").split('\n'))
        if (line.contains("ctxt_switches:")) total += line.split('\t').last().toLongLong();
    return total;
}

// Waits until the process sleeps and its count of wake-ups holds still.
bool settlesAsleep(pid_t pid) {
    for (int tries = 0; tries < 100; ++tries) {
        const qint64 before = wakeUps(pid);
        QThread::msleep(50);
        if (statFields(pid).value(0) == "S" && wakeUps(pid) == before) return true;
    }
    return false;
}

TEST(SpareHelper, WaitsConfinedAndAsleepThenDecodesOneFileOnly) {
    picture_test::useBuiltHelper();
    ASSERT_EQ(loadPictureFile(testPicture("good/jpg/imagers-cat.jpg")).size(), QSize(320, 240));
    const pid_t spare = waitForSpare();
    ASSERT_GT(spare, 0);
    const QByteArray status = procFile(spare, "status");
    EXPECT_TRUE(status.contains("\nSeccomp:\t2\n")) << status.toStdString();
    EXPECT_TRUE(status.contains("\nNoNewPrivs:\t1\n")) << status.toStdString();
    const QList<QByteArray> fields = statFields(spare);
    ASSERT_GT(fields.size(), 3);
    EXPECT_EQ(fields[2].toInt(), spare) << "its own process group";
    EXPECT_EQ(fields[3].toInt(), spare) << "its own session";
    EXPECT_TRUE(settlesAsleep(spare));
    const qint64 asleep = wakeUps(spare);
    QThread::msleep(300);  // a quiet spell, in which it must not wake
    EXPECT_EQ(wakeUps(spare), asleep) << "a waiting helper costs no wake-ups";

    // The next picture goes to it; it ends with that picture, and another takes its place.
    const QImage gif = loadPictureFile(testPicture("good/gif/pillow-hopper.gif"));
    EXPECT_EQ(gif.size(), QSize(128, 128));
    EXPECT_NE(kill(spare, 0), 0) << "the spare decoded one file and went";
    const pid_t next = waitForSpare();
    EXPECT_GT(next, 0);
    EXPECT_NE(next, spare);
}

TEST(SpareHelper, ADeadSpareIsReplacedByOneStartedOnDemand) {
    picture_test::useBuiltHelper();
    loadPictureFile(testPicture("good/jpg/imagers-cat.jpg"));
    const pid_t spare = waitForSpare();
    ASSERT_GT(spare, 0);
    ASSERT_EQ(kill(spare, SIGKILL), 0);
    for (int tries = 0; tries < 1000 && statFields(spare).value(0) != "Z"; ++tries)
        QThread::msleep(2);
    EXPECT_EQ(loadPictureFile(testPicture("good/emf/emf2svg-test-023.emf"), QSize(100, 100)).size(),
              QSize(100, 59));
}

TEST(HelperCpuTime, GrowsWithTheDeclaredSizeAboveThirtyTwoMegapixels) {
    using platform::picture::helperCpuSeconds;
    EXPECT_EQ(helperCpuSeconds(3, 0), 3);  // size unknown
    EXPECT_EQ(helperCpuSeconds(3, 4032 * 3024), 3);
    EXPECT_EQ(helperCpuSeconds(3, qint64{48} << 20), 4);
    EXPECT_EQ(helperCpuSeconds(3, qint64{64} << 20), 6);  // the largest picture accepted
}

}  // namespace
