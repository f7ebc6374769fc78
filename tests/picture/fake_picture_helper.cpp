// SPDX-License-Identifier: GPL-2.0-or-later
// Stands in for parquo-picture-helper in tests: misbehaves as PARQUO_FAKE_HELPER_MODE says,
// so that each way a decoder can fail is seen to become an error.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/picture/helper/confinement/confinement.h"

namespace {

void hogMemory() {
    constexpr std::size_t kChunk = std::size_t{16} << 20;
    constexpr std::size_t kChunks = 512;  // 8 GiB: far past any limit the tests set
    for (std::size_t i = 0; i < kChunks; ++i) {
        void* chunk = std::malloc(kChunk);
        if (chunk == nullptr) std::_Exit(68);  // what the real helper reports
        std::memset(chunk, 1, kChunk);
    }
    // Every chunk fitted: the limit did not hold, so answer with a picture to fail the test.
    const char reply[] = "PQPICT02\1\0\0\0\1\0\0\0\4\0\0\0\377\377\377\377";
    std::fwrite(reply, 1, sizeof reply - 1, stdout);
    std::_Exit(0);
}

// A header announcing a 4000 x 4000 RGB32 picture (64 MB), then bytes without end.
[[noreturn]] void floodAfterHeader() {
    const char header[] = "PQPICT02\240\17\0\0\240\17\0\0\4\0\0\0";
    if (write(STDOUT_FILENO, header, sizeof header - 1) < 0) std::_Exit(1);
    static char block[1 << 16];
    std::memset(block, 7, sizeof block);
    for (;;)
        if (write(STDOUT_FILENO, block, sizeof block) < 0) std::_Exit(1);
}

// Leaves a grandchild behind that prints without end.
[[noreturn]] void forkAndLeave() {
    if (fork() == 0) {
        for (;;) {
            std::fputs("still here ", stdout);
            std::fflush(stdout);
            usleep(1000);
        }
    }
    std::_Exit(0);
}

// Tries what a substitute helper might: a socket, a file written, a process started. Exits
// with a bit for each that worked.
[[noreturn]] void tryToEscape() {
    int escaped = 0;
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    if (sock >= 0) escaped |= 1;
    if (const char* target = std::getenv("PARQUO_FAKE_HELPER_TARGET")) {
        if (open(target, O_WRONLY | O_CREAT, 0600) >= 0) escaped |= 2;
    }
    const pid_t child = fork();
    if (child == 0) std::_Exit(0);
    if (child > 0) escaped |= 4;
    std::_Exit(escaped);
}

constexpr long kFchmodat2 = 452;  // not yet in the C library's headers

int numberFrom(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : -1;
}

// What a taken-over decoder would try, each group a bit of the exit status when it worked.
int escapesThatWork() {
    int worked = 0;
    const pid_t child = fork();
    if (child == 0) std::_Exit(0);
    if (socket(AF_UNIX, SOCK_STREAM, 0) >= 0 || child >= 0) worked |= 1;
    const int victim = numberFrom("PARQUO_FAKE_HELPER_VICTIM");
    if (kill(victim, 0) == 0 || kill(-1, 0) == 0 || kill(getppid(), 0) == 0) worked |= 2;
    if (const char* target = std::getenv("PARQUO_FAKE_HELPER_TARGET")) {
        if (chmod(target, 0604) == 0 || fchmodat(AT_FDCWD, target, 0604, 0) == 0 ||
            syscall(kFchmodat2, AT_FDCWD, target, 0604, 0) == 0 ||
            utimensat(AT_FDCWD, target, nullptr, 0) == 0 || open(target, O_WRONLY) >= 0)
            worked |= 4;
    }
    if (const char* secret = std::getenv("PARQUO_FAKE_HELPER_SECRET")) {
        if (open(secret, O_RDONLY) >= 0) worked |= 4;
    }
    const int segment = numberFrom("PARQUO_FAKE_HELPER_SHM");
    if (shmat(segment, nullptr, 0) != reinterpret_cast<void*>(-1) ||
        shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600) >= 0)
        worked |= 8;
    rlimit limit{};
    if (prlimit(getppid(), RLIMIT_NOFILE, nullptr, &limit) == 0 ||
        setpriority(PRIO_PROCESS, static_cast<id_t>(getppid()), 19) == 0)
        worked |= 16;
    char typed = 'x';
    const int tty = open("/dev/tty", O_RDONLY);
    for (const int fd : {tty, 0, 1, 2})
        if (fd >= 0 && ioctl(fd, TIOCSTI, &typed) == 0) worked |= 32;
    if (syscall(SYS_pidfd_open, getppid(), 0) >= 0) worked |= 64;
    if (setpgid(0, getpgid(getppid())) == 0 || setsid() >= 0) worked |= 128;
    char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
    execv("/bin/true", argv);  // would end with status 0, which no refusal gives
    return worked;
}

// Tries every escape, then sleeps when none worked, so that the program has to end it.
[[noreturn]] void escapeThenSleep(bool confineFirst) {
    if (confineFirst) {
        const auto landlock = std::getenv("PARQUO_HELPER_LANDLOCK") != nullptr
                                  ? platform::picture::LandlockUse::Never
                                  : platform::picture::LandlockUse::WhereThereIs;
        if (!platform::picture::confineHelper({}, landlock)) std::_Exit(255);
    }
    const int worked = escapesThatWork();
    if (worked != 0) std::_Exit(worked);
    for (;;) pause();
}

}  // namespace

int main() {
    const char* value = std::getenv("PARQUO_FAKE_HELPER_MODE");
    const std::string mode = value != nullptr ? value : "";
    if (mode == "abort") std::abort();
    if (mode == "spin") {
        for (;;) asm volatile("");  // burns CPU time without being optimised away
    }
    if (mode == "sleep") {
        for (;;) pause();
    }
    if (mode == "hog") hogMemory();
    if (mode == "killed") raise(SIGKILL);  // as the system's out-of-memory killer would
    if (mode == "garbage") {
        std::fputs("not a picture at all", stdout);
        return 0;
    }
    if (mode == "print") {  // prints without end
        for (;;) std::fputs("not a picture at all", stdout);
    }
    if (mode == "flood") floodAfterHeader();
    if (mode == "fork") forkAndLeave();
    if (mode == "escape") tryToEscape();
    if (mode == "escape-all") escapeThenSleep(false);
    if (mode == "escape-confined") escapeThenSleep(true);
    if (mode.rfind("status-", 0) == 0) return std::atoi(mode.c_str() + 7);
    return 1;
}
