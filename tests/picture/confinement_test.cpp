// SPDX-License-Identifier: GPL-2.0-or-later
// What the picture helper's confinement leaves a process: threads and reads of the allowed
// folders, but no sockets, no new processes or programs, no writing and, where the kernel
// has Landlock, no reading elsewhere. Tried in a child process, which it confines for good.
#include "platform/picture/helper/confinement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <thread>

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
