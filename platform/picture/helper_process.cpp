// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/helper_process.h"

#include <fcntl.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <span>
#include <vector>

#include "platform/picture/system_call_filter.h"

namespace platform::picture {
namespace {

constexpr int kEventPumpMilliseconds = 10;
constexpr int kPipeBytes = 1 << 20;
// Header, refusal text and any overrun; the picture rows are read straight into it.
constexpr int kScratchBytes = 64 << 10;
constexpr rlim_t kMaxOpenFiles = 64;
// Room above today's task count for the helper's own threads (Qt scales images on a few).
constexpr rlim_t kSpareTasks = 64;
constexpr int kExecFailed = 127;
constexpr std::size_t kChildStackBytes = 256 << 10;
constexpr int kUnconfined = -1;  // on the error pipe: the filter could not be loaded

// All tasks on the system now, from /proc/loadavg's "running/total" field: a user's own
// count is below it, so the helper can start threads but never flood the process table.
rlim_t taskLimit() {
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (!loadavg.open(QIODevice::ReadOnly)) return 4096;
    const QList<QByteArray> fields = loadavg.readAll().split(' ');
    const QList<QByteArray> tasks = fields.size() > 3 ? fields[3].split('/') : QList<QByteArray>{};
    bool ok = false;
    const qulonglong total = tasks.size() == 2 ? tasks[1].toULongLong(&ok) : 0;
    return ok ? static_cast<rlim_t>(total) + kSpareTasks : 4096;
}

struct ChildSetup {
    const char* program;
    char* const* argv;
    char* const* envp;
    int inputFd;
    int replyFd;
    int errorFd;
    int nullFd;
    rlimit cpu;
    rlimit addressSpace;  // rlim_cur 0: none
    rlimit tasks;
    const sock_fprog* filter;
};

void setLimit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    setrlimit(resource, &limit);
}

// Runs in the child before exec, on its own stack but in the program's memory (as
// vfork): only async-signal-safe calls that change nothing but the child itself. Every
// signal is blocked on entry; none of the program's handlers may run here.
int runChild(void* argument) {
    const ChildSetup& setup = *static_cast<const ChildSetup*>(argument);
    setpgid(0, 0);
    for (int number = 1; number < NSIG; ++number) {
        struct sigaction action {};
        if (sigaction(number, nullptr, &action) != 0) continue;
        if (action.sa_handler != SIG_IGN || number == SIGPIPE) {
            action = {};
            action.sa_handler = SIG_DFL;
            sigaction(number, &action, nullptr);
        }
    }
    dup2(setup.inputFd, STDIN_FILENO);
    dup2(setup.replyFd, STDOUT_FILENO);
    dup2(setup.nullFd, STDERR_FILENO);
    constexpr int kErrorFd = 3;
    dup2(setup.errorFd, kErrorFd);
    fcntl(kErrorFd, F_SETFD, FD_CLOEXEC);
    if (syscall(SYS_close_range, kErrorFd + 1, ~0U, 0) != 0) {
        for (int fd = kErrorFd + 1; fd < 65536; ++fd) close(fd);
    }
    setrlimit(RLIMIT_CPU, &setup.cpu);
    if (setup.addressSpace.rlim_cur != 0) setrlimit(RLIMIT_AS, &setup.addressSpace);
    setrlimit(RLIMIT_NPROC, &setup.tasks);
    setLimit(RLIMIT_CORE, 0);
    setLimit(RLIMIT_FSIZE, 0);
    setLimit(RLIMIT_NOFILE, kMaxOpenFiles);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Held from its first instruction, whatever the program at `program` turns out to be.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, setup.filter) != 0) {
        const int unconfined = kUnconfined;
        (void)!write(kErrorFd, &unconfined, sizeof unconfined);
        _exit(kExecFailed);
    }
    execve(setup.program, setup.argv, setup.envp);
    const int error = errno;
    (void)!write(kErrorFd, &error, sizeof error);
    _exit(kExecFailed);
}

// Starts the child as vfork does, sharing the program's memory until its exec instead of
// copying the page tables of a large program (and then taking a fault for each page the
// program writes next). The program waits meanwhile.
pid_t spawnChild(const ChildSetup& setup) {
    std::vector<char> stack(kChildStackBytes);
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = clone(runChild, stack.data() + stack.size(), CLONE_VM | CLONE_VFORK | SIGCHLD,
                            const_cast<ChildSetup*>(&setup));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return pid;
}

// Keeps the encoded strings alive for the argv/envp arrays handed to execve.
struct CStrings {
    std::vector<QByteArray> strings;
    std::vector<char*> pointers;
    explicit CStrings(const QStringList& list) {
        for (const QString& s : list) strings.push_back(QFile::encodeName(s));
        for (QByteArray& s : strings) pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }
};

HelperRun::Start checkRunnable(const QByteArray& program) {
    struct stat info {};
    if (stat(program.constData(), &info) != 0) return HelperRun::Start::Missing;
    if (!S_ISREG(info.st_mode) || access(program.constData(), X_OK) != 0)
        return HelperRun::Start::NotExecutable;
    return HelperRun::Start::Started;
}

void pumpPaintEvents() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && app->thread() == QThread::currentThread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void recordExit(HelperRun& run, int status) {
    run.exited = WIFEXITED(status);
    run.exitCode = run.exited ? WEXITSTATUS(status) : 0;
    run.termSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

}  // namespace

HelperRun runHelper(const HelperCommand& command, ReplyReader& reply) {
    HelperRun run;
    const QByteArray program = QFile::encodeName(command.program);
    run.start = checkRunnable(program);
    if (run.start != HelperRun::Start::Started) return run;

    const CStrings argv(QStringList{command.program} + command.arguments);
    const CStrings envp(command.environment);
    int replyPipe[2];
    int errorPipe[2];
    if (pipe2(replyPipe, O_CLOEXEC) != 0) return run.start = HelperRun::Start::NotExecutable, run;
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        close(replyPipe[0]);
        close(replyPipe[1]);
        return run.start = HelperRun::Start::NotExecutable, run;
    }
    const int nullFd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    fcntl(replyPipe[0], F_SETPIPE_SZ, kPipeBytes);
    const rlim_t cpu = static_cast<rlim_t>(command.cpuSeconds);
    const rlim_t memory = static_cast<rlim_t>(command.memoryBytes);
    const rlim_t tasks = taskLimit();
    static const std::vector<sock_filter> filterProgram = systemCallFilterForSpawn();
    if (filterProgram.empty()) {
        close(replyPipe[0]);
        close(replyPipe[1]);
        close(errorPipe[0]);
        close(errorPipe[1]);
        if (nullFd >= 0) close(nullFd);
        run.start = HelperRun::Start::Unconfined;
        return run;
    }
    const sock_fprog filter{static_cast<unsigned short>(filterProgram.size()),
                            const_cast<sock_filter*>(filterProgram.data())};
    const ChildSetup setup{program.constData(),
                           argv.pointers.data(),
                           envp.pointers.data(),
                           command.inputFd,
                           replyPipe[1],
                           errorPipe[1],
                           nullFd,
                           rlimit{cpu, cpu + 1},
                           rlimit{memory, memory},
                           rlimit{tasks, tasks},
                           &filter};
    const pid_t pid = spawnChild(setup);
    close(replyPipe[1]);
    close(errorPipe[1]);
    if (nullFd >= 0) close(nullFd);
    if (pid < 0) {
        close(replyPipe[0]);
        close(errorPipe[0]);
        run.start = HelperRun::Start::NotExecutable;
        return run;
    }
    setpgid(pid, pid);  // also here, so that the kill below never misses the group

    int execError = 0;
    const bool execFailed = read(errorPipe[0], &execError, sizeof execError) == sizeof execError;
    close(errorPipe[0]);
    if (execFailed) {
        close(replyPipe[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        run.start =
            execError == ENOENT ? HelperRun::Start::Missing : HelperRun::Start::NotExecutable;
        return run;
    }

    fcntl(replyPipe[0], F_SETFL, O_NONBLOCK);
    std::vector<char> scratch(kScratchBytes);
    QElapsedTimer clock;
    clock.start();
    qint64 lastPump = 0;
    bool reaped = false;
    int status = 0;
    for (;;) {
        const qint64 left = command.timeoutMilliseconds - clock.elapsed();
        if (left <= 0) {
            run.timedOut = true;
            break;
        }
        pollfd poller{replyPipe[0], POLLIN, 0};
        const int ready =
            poll(&poller, 1, static_cast<int>(std::min<qint64>(left, kEventPumpMilliseconds)));
        if (ready > 0) {
            // The picture's rows go straight into it; the rest through the scratch buffer.
            const std::span<char> room = reply.pictureRoom();
            const bool direct = !room.empty();
            const ssize_t got = direct ? read(replyPipe[0], room.data(), room.size())
                                       : read(replyPipe[0], scratch.data(), scratch.size());
            if (got == 0) break;  // every writer is gone
            const ReplyReader::State state = got < 0 ? reply.state()
                                             : direct
                                                 ? reply.tookIntoRoom(got)
                                                 : reply.feed(QByteArrayView(scratch.data(), got));
            if (state == ReplyReader::State::Malformed) break;
        } else if (ready == 0 && reaped) {
            break;  // the helper ended and only a straggler of its group holds the pipe
        }
        if (!reaped && waitpid(pid, &status, WNOHANG) == pid) reaped = true;
        if (clock.elapsed() - lastPump >= kEventPumpMilliseconds) {
            pumpPaintEvents();
            lastPump = clock.elapsed();
        }
    }
    kill(-pid, SIGKILL);  // the whole group: nothing the helper started outlives it
    close(replyPipe[0]);
    if (!reaped) waitpid(pid, &status, 0);
    recordExit(run, status);
    run.replyState = reply.state();
    return run;
}

}  // namespace platform::picture
