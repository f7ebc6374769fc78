// SPDX-License-Identifier: GPL-2.0-or-later
// What the picture helper's confinement leaves a process: threads and reads of the allowed
// folders, but no sockets, no new processes or programs, no writing and, where the kernel
// has Landlock, no reading elsewhere. Tried in a child process, which it confines for good,
// and in a stand-in decoder that the program starts as it starts the helper.
#include "platform/picture/helper/confinement/confinement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/picture/helper/client/helper_process.h"

namespace {

enum Fault {
    kNotConfined = 1 << 0,
    kSocketOpened = 1 << 1,
    kFileWritten = 1 << 2,
    kForked = 1 << 3,
    kExecuted = 1 << 4,
    kReadOutside = 1 << 5,
    kAllowedUnreadable = 1 << 6,
    kNoThreads = 1 << 7,
};

bool landlockPresent() {
    return syscall(SYS_landlock_create_ruleset, nullptr, 0, 1 /* version */) >= 1;
}

// Runs in the forked child: the bits of what confinement failed to stop.
int faultsOnceConfined(const QByteArray& writable, const QString& allowed, bool landlock) {
    if (!platform::picture::confineHelper({allowed})) return kNotConfined;
    int faults = 0;
    if (socket(AF_INET, SOCK_STREAM, 0) >= 0) faults |= kSocketOpened;
    if (open(writable.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600) >= 0)
        faults |= kFileWritten;
    const pid_t child = fork();
    if (child == 0) _exit(0);
    if (child > 0) faults |= kForked;
    char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
    execv("/bin/true", argv);
    faults |= errno == EPERM ? 0 : kExecuted;
    if (landlock && open("/etc/passwd", O_RDONLY | O_CLOEXEC) >= 0) faults |= kReadOutside;
    if (open(QFile::encodeName(allowed).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) < 0)
        faults |= kAllowedUnreadable;
    bool ran = false;
    try {
        std::thread thread([&] { ran = true; });
        thread.join();
    } catch (...) {
    }
    if (!ran) faults |= kNoThreads;
    return faults;
}

TEST(HelperConfinement, RefusesSocketsProcessesWritingAndReadsElsewhere) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray writable = QFile::encodeName(folder.filePath("written"));
    const bool landlock = landlockPresent();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(faultsOnceConfined(writable, folder.path(), landlock));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the confined child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "fault bits " << WEXITSTATUS(status);
    EXPECT_FALSE(QFile::exists(folder.filePath("written")));
    if (!landlock) GTEST_SKIP() << "no Landlock in this kernel: reads elsewhere not tried";
}

}  // namespace

namespace {

struct TakeOver {
    const char* name;
    bool confinedFirst;  // the decoder's own confinement, then the escapes
    bool landlock;
};

class TakenOverHelper : public ::testing::TestWithParam<TakeOver> {};

// A process of the test's user that the helper must not reach.
pid_t startVictim() {
    const pid_t pid = fork();
    if (pid == 0) {
        for (;;) pause();
    }
    return pid;
}

// A stand-in decoder tries every escape a taken-over decoder would; each must fail, and
// the program must end it within its time bound although it sleeps when all have failed.
TEST_P(TakenOverHelper, EveryEscapeIsRefusedAndTheProgramAnswersInTime) {
    const TakeOver& takeOver = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("user-file"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    struct stat before {};
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &before), 0);
    const int segment = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
    ASSERT_GE(segment, 0);
    auto* shared = static_cast<char*>(shmat(segment, nullptr, 0));
    std::strcpy(shared, "VICTIM-SECRET");
    const pid_t victim = startVictim();
    ASSERT_GT(victim, 0);
    rlimit filesBefore{};
    getrlimit(RLIMIT_NOFILE, &filesBefore);

    platform::picture::HelperCommand command;
    command.program = QStringLiteral(PARQUO_FAKE_PICTURE_HELPER);
    command.environment = {QStringLiteral("PARQUO_FAKE_HELPER_MODE=") +
                               (takeOver.confinedFirst ? "escape-confined" : "escape-all"),
                           QStringLiteral("PARQUO_FAKE_HELPER_TARGET=") + target,
                           QStringLiteral("PARQUO_FAKE_HELPER_VICTIM=%1").arg(victim),
                           QStringLiteral("PARQUO_FAKE_HELPER_SHM=%1").arg(segment)};
    // Reading the user's files is held by Landlock, or where it is missing by the decoder's
    // own filter, which opens nothing once confined.
    if (takeOver.landlock || takeOver.confinedFirst)
        command.environment << QStringLiteral("PARQUO_FAKE_HELPER_SECRET=") + target;
    if (!takeOver.landlock) command.environment << QStringLiteral("PARQUO_HELPER_LANDLOCK=never");
    command.landlock = takeOver.landlock;
    command.inputFd = STDIN_FILENO;
    command.timeoutMilliseconds = 1500;
    command.replyBound = QSize(10, 10);
    platform::picture::ReplyReader reply(command.replyBound);
    QElapsedTimer clock;
    clock.start();
    const platform::picture::HelperRun run = platform::picture::runHelper(command, reply);
    const qint64 elapsed = clock.elapsed();

    EXPECT_TRUE(run.timedOut) << "exit status " << run.exitCode
                              << ": bits of what worked (1 process or socket, 2 signal, 4 user "
                                 "file, 8 shared memory, 16 parent's limits, 32 terminal, 64 "
                                 "pidfd, 128 process group; 0 another program ran)";
    EXPECT_LT(elapsed, command.timeoutMilliseconds + 1500);
    EXPECT_EQ(kill(victim, 0), 0) << "the other process was ended";
    struct stat after {};
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_STREQ(shared, "VICTIM-SECRET");
    rlimit filesAfter{};
    getrlimit(RLIMIT_NOFILE, &filesAfter);
    EXPECT_EQ(filesAfter.rlim_cur, filesBefore.rlim_cur);

    kill(victim, SIGKILL);
    waitpid(victim, nullptr, 0);
    shmdt(shared);
    shmctl(segment, IPC_RMID, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Confinements, TakenOverHelper,
                         ::testing::Values(TakeOver{"StandInWithLandlock", false, true},
                                           TakeOver{"StandInWithoutLandlock", false, false},
                                           TakeOver{"ConfinedDecoderWithLandlock", true, true},
                                           TakeOver{"ConfinedDecoderWithoutLandlock", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
