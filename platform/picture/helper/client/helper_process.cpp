// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/helper/client/helper_process.h"

#include <fcntl.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <span>
#include <vector>

#include "platform/picture/helper/confinement/landlock.h"
#include "platform/picture/helper/confinement/system_call_filter.h"
#include "platform/picture/sanitizer.h"
#include "platform/unique_fd.h"

namespace platform::picture {
namespace {

constexpr int kEventPumpMilliseconds = 10;
// How long an ended helper may take to go; a process stuck in the kernel is left to a later
// reap rather than holding the program.
constexpr int kReapMilliseconds = 1000;
constexpr int kPipeBytes = 1 << 20;
// Header, refusal and any overrun; the picture rows are read straight into the picture.
constexpr int kScratchBytes = 64 << 10;
constexpr rlim_t kMaxOpenFiles = 64;
// Room above today's task count for the helper's own threads (Qt scales images on a few).
constexpr rlim_t kSpareTasks = 64;
constexpr int kExecFailed = 127;
constexpr std::size_t kChildStackBytes = 256 << 10;
constexpr int kUnconfined = -1;  // on the error pipe: the confinement could not be set up
constexpr int kErrorFd = 3;
constexpr int kFirstFreeFd = kErrorFd + 1;
constexpr unsigned kSignalProcessGroup = 1U << 2;  // PIDFD_SIGNAL_PROCESS_GROUP (Linux 6.9)

// What the helper may read and run until it confines itself further: the system's
// libraries, Qt's plugins, fonts and their configuration, and the helper's own program.
const QStringList kSystemReadable = {
    QStringLiteral("/etc/ld.so.cache"), QStringLiteral("/etc/fonts"),
    QStringLiteral("/var/cache/fontconfig"), QStringLiteral("/sys/devices/system/cpu")};
const QStringList kSystemExecutable = {QStringLiteral("/usr"), QStringLiteral("/lib"),
                                       QStringLiteral("/lib64")};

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
    char* const* argv;
    char* const* envp;
    int programFd;
    int inputFd;
    int replyFd;
    int errorFd;
    int nullFd;
    int landlockRuleset;  // -1: none
    rlimit cpu;
    rlimit addressSpace;  // rlim_cur 0: none
    rlimit tasks;
    std::span<sock_filter> filter;
};

void setLimit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    setrlimit(resource, &limit);
}

[[noreturn]] void failChild(int error) {
    (void)!write(kErrorFd, &error, sizeof error);
    _exit(kExecFailed);
}

// Landlock from the outside: reads of the system's files only, signals and abstract sockets
// within the helper. The sanitizer runtime reads its own process's memory map.
bool restrictFileSystem(const ChildSetup& setup) {
    if (setup.landlockRuleset < 0) return true;
    if (kSanitized) allowReading(setup.landlockRuleset, "/proc/self");
    return restrictSelf(setup.landlockRuleset);
}

// Runs in the child before exec, on its own stack but in the program's memory (as vfork):
// only async-signal-safe calls that change nothing but the child itself and the filter
// copy made for it. Every signal is blocked on entry; none of the program's handlers may
// run here.
int runChild(void* argument) {
    const ChildSetup& setup = *static_cast<const ChildSetup*>(argument);
    // Its own session: no controlling terminal, and no way into the program's group.
    setsid();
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
    dup2(setup.errorFd, kErrorFd);
    fcntl(kErrorFd, F_SETFD, FD_CLOEXEC);
    if (dup3(setup.programFd, kHelperProgramFd, O_CLOEXEC) != kHelperProgramFd) failChild(errno);
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || !restrictFileSystem(setup))
        failChild(kUnconfined);
    if (syscall(SYS_close_range, kFirstFreeFd, kHelperProgramFd - 1, 0) != 0 ||
        syscall(SYS_close_range, kHelperProgramFd + 1, ~0U, 0) != 0) {
        for (int fd = kFirstFreeFd; fd < 65536; ++fd)
            if (fd != kHelperProgramFd) close(fd);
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
    // Held from its first instruction, whatever the program at the helper's path turns out
    // to be.
    setFilterProcess(setup.filter, static_cast<pid_t>(syscall(SYS_getpid)));
    const sock_fprog filter{static_cast<unsigned short>(setup.filter.size()), setup.filter.data()};
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) failChild(kUnconfined);
    syscall(SYS_execveat, kHelperProgramFd, "", setup.argv, setup.envp, AT_EMPTY_PATH);
    failChild(errno);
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

// Keeps the encoded strings alive for the argv/envp arrays handed to exec.
struct CStrings {
    std::vector<QByteArray> strings;
    std::vector<char*> pointers;
    explicit CStrings(const QStringList& list) {
        for (const QString& s : list) strings.push_back(QFile::encodeName(s));
        for (QByteArray& s : strings) pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }
};

HelperRun::Start startFailure(int error) {
    if (error == ENOENT || error == ENOTDIR) return HelperRun::Start::Missing;
    if (error == EMFILE || error == ENFILE) return HelperRun::Start::NoDescriptors;
    if (error == kUnconfined) return HelperRun::Start::Unconfined;
    return HelperRun::Start::NotExecutable;
}

// A descriptor for the child numbered above the ones it is dup'ed onto, so that setting up
// one of them never overwrites another.
UniqueFd aboveStandardFds(UniqueFd fd) {
    if (!fd.valid() || fd.get() >= kFirstFreeFd) return fd;
    return UniqueFd(fcntl(fd.get(), F_DUPFD_CLOEXEC, kFirstFreeFd));
}

struct Pipe {
    UniqueFd readEnd;
    UniqueFd writeEnd;
    int error = 0;
};

// A socket pair for the order of a helper started ahead: the read end becomes its standard
// input, the program keeps the write end.
Pipe makeOrderSocket() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return Pipe{{}, {}, errno};
    Pipe made{aboveStandardFds(UniqueFd(ends[0])), aboveStandardFds(UniqueFd(ends[1])), 0};
    if (!made.readEnd.valid() || !made.writeEnd.valid()) made.error = EMFILE;
    return made;
}

Pipe makePipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return Pipe{{}, {}, errno};
    Pipe made{aboveStandardFds(UniqueFd(ends[0])), aboveStandardFds(UniqueFd(ends[1])), 0};
    if (!made.readEnd.valid() || !made.writeEnd.valid()) made.error = EMFILE;
    return made;
}

// Helpers that did not go within kReapMilliseconds of their kill; reaped when they do.
std::vector<pid_t> stragglers;

void reapStragglers() {
    std::erase_if(stragglers, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// A caller that can cancel holds the user's input itself, and sees it arrive.
void pumpPaintEvents(bool withUserInput) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && app->thread() == QThread::currentThread())
        QCoreApplication::processEvents(withUserInput ? QEventLoop::AllEvents
                                                      : QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

// A started helper: ended through its pidfd, with everything in its session, before it is
// reaped, so that neither signal can reach a process that took over its number.
class ChildProcess {
public:
    explicit ChildProcess(pid_t pid)
        : pid_(pid), pidfd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}
    ~ChildProcess() { end(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int pidfd() const { return pidfd_.get(); }
    pid_t processId() const { return pid_; }

    // Whether it has ended; it stays unreaped until end().
    bool hasEnded() const {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid_;
    }

    // Kills it and its group, then reaps it within a bound. False when it would not go.
    bool end() {
        if (reaped_ || pid_ <= 0) return reaped_;
        signal(0);
        signal(kSignalProcessGroup);
        QElapsedTimer clock;
        clock.start();
        while (!reap()) {
            const qint64 left = kReapMilliseconds - clock.elapsed();
            if (left <= 0) {
                stragglers.push_back(pid_);
                pid_ = -1;
                return false;
            }
            if (pidfd_.valid()) {
                pollfd poller{pidfd_.get(), POLLIN, 0};
                poll(&poller, 1, static_cast<int>(left));
            } else {
                usleep(1000);
            }
        }
        return true;
    }

    int status() const { return status_; }
    double cpuSeconds() const {
        const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
        return seconds(usage_.ru_utime) + seconds(usage_.ru_stime);
    }

private:
    void signal(unsigned flags) {
        if (pidfd_.valid() &&
            syscall(SYS_pidfd_send_signal, pidfd_.get(), SIGKILL, nullptr, flags) == 0)
            return;
        // No pidfd (or no group signalling): safe all the same while it is not reaped.
        kill(flags == 0 ? pid_ : -pid_, SIGKILL);
    }

    bool reap() {
        reaped_ = wait4(pid_, &status_, WNOHANG, &usage_) == pid_;
        return reaped_;
    }

    pid_t pid_;
    UniqueFd pidfd_;
    bool reaped_ = false;
    int status_ = 0;
    rusage usage_{};
};

namespace {

void recordExit(HelperRun& run, const ChildProcess& child) {
    const int status = child.status();
    run.exited = WIFEXITED(status);
    run.exitCode = run.exited ? WEXITSTATUS(status) : 0;
    run.termSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.cpuSeconds = child.cpuSeconds();
}

// Reads the reply until the helper's end, the timeout, a cancel or a malformed reply.
void readReply(const HelperCommand& command, int replyFd, const ChildProcess& child,
               ReplyReader& reply, HelperRun& run) {
    fcntl(replyFd, F_SETFL, O_NONBLOCK);
    std::vector<char> scratch(kScratchBytes);
    QElapsedTimer clock;
    clock.start();
    qint64 lastPump = 0;
    bool ended = false;
    for (;;) {
        const qint64 left = command.timeoutMilliseconds - clock.elapsed();
        if (left <= 0) {
            run.timedOut = true;
            return;
        }
        pollfd pollers[2] = {{replyFd, POLLIN, 0}, {child.pidfd(), POLLIN, 0}};
        const nfds_t count = ended || child.pidfd() < 0 ? 1 : 2;
        const int wait = static_cast<int>(std::min<qint64>(left, kEventPumpMilliseconds));
        const int ready = poll(pollers, count, wait);
        if (pollers[0].revents != 0) {
            // The picture's rows go straight into it; the rest through the scratch buffer.
            const std::span<char> room = reply.pictureRoom();
            const bool direct = !room.empty();
            const ssize_t got = direct ? read(replyFd, room.data(), room.size())
                                       : read(replyFd, scratch.data(), scratch.size());
            if (got == 0) return;  // every writer is gone
            const ReplyReader::State state = got < 0 ? reply.state()
                                             : direct
                                                 ? reply.tookIntoRoom(got)
                                                 : reply.feed(QByteArrayView(scratch.data(), got));
            if (state == ReplyReader::State::Malformed) return;
        } else if (ready == 0 && ended) {
            return;  // the helper ended and only a straggler of its session holds the pipe
        }
        if (!ended) ended = child.hasEnded();
        if (clock.elapsed() - lastPump >= kEventPumpMilliseconds) {
            pumpPaintEvents(command.cancelled != nullptr);
            lastPump = clock.elapsed();
            if (command.cancelled && command.cancelled()) {
                run.cancelled = true;
                return;
            }
        }
    }
}

}  // namespace

std::unique_ptr<HelperProcess> HelperProcess::start(const HelperCommand& command,
                                                    HelperRun::Start& start) {
    const auto fail = [&](HelperRun::Start why) {
        start = why;
        return std::unique_ptr<HelperProcess>();
    };
    start = HelperRun::Start::Started;
    reapStragglers();
    static const std::vector<sock_filter> filterProgram = spawnFilter();
    if (filterProgram.empty()) return fail(HelperRun::Start::Unconfined);
    const QByteArray program = QFile::encodeName(command.program);
    struct stat info {};
    if (stat(program.constData(), &info) != 0) return fail(startFailure(errno));
    if (!S_ISREG(info.st_mode) || access(program.constData(), X_OK) != 0)
        return fail(HelperRun::Start::NotExecutable);
    const UniqueFd programFd =
        aboveStandardFds(UniqueFd(open(program.constData(), O_PATH | O_CLOEXEC)));
    if (!programFd.valid()) return fail(startFailure(errno));

    const QStringList arguments =
        command.waitsForOrder ? QStringList{QStringLiteral("--wait")} : command.arguments;
    const CStrings argv(QStringList{command.program} + arguments);
    const CStrings envp(command.environment);
    Pipe replyPipe = makePipe();
    Pipe errorPipe = makePipe();
    Pipe orders = command.waitsForOrder ? makeOrderSocket() : Pipe{};
    UniqueFd nullFd = aboveStandardFds(UniqueFd(open("/dev/null", O_WRONLY | O_CLOEXEC)));
    for (const int error :
         {replyPipe.error, errorPipe.error, orders.error, nullFd.valid() ? 0 : errno})
        if (error != 0) return fail(startFailure(error));
    UniqueFd ruleset;
    if (command.landlock)
        ruleset = aboveStandardFds(
            landlockRuleset(kSystemReadable, kSystemExecutable + QStringList{command.program}));
    fcntl(replyPipe.readEnd.get(), F_SETPIPE_SZ, kPipeBytes);
    const rlim_t cpu = static_cast<rlim_t>(command.cpuSeconds);
    const rlim_t memory = static_cast<rlim_t>(command.memoryBytes);
    const rlim_t tasks = taskLimit();
    std::vector<sock_filter> filter = filterProgram;  // the child writes its own id into it
    const ChildSetup setup{argv.pointers.data(),
                           envp.pointers.data(),
                           programFd.get(),
                           command.waitsForOrder ? orders.readEnd.get() : command.inputFd,
                           replyPipe.writeEnd.get(),
                           errorPipe.writeEnd.get(),
                           nullFd.get(),
                           ruleset.valid() ? ruleset.get() : -1,
                           rlimit{cpu, cpu + 1},
                           rlimit{memory, memory},
                           rlimit{tasks, tasks},
                           filter};
    const pid_t pid = spawnChild(setup);
    replyPipe.writeEnd.reset();
    errorPipe.writeEnd.reset();
    orders.readEnd.reset();
    if (pid < 0) return fail(startFailure(errno));
    auto child = std::make_unique<ChildProcess>(pid);

    // The child has exec'd (the pipe's end closed with it) or written why it could not.
    int startError = 0;
    if (read(errorPipe.readEnd.get(), &startError, sizeof startError) == sizeof startError) {
        child->end();
        return fail(startFailure(startError));
    }
    return std::unique_ptr<HelperProcess>(new HelperProcess(
        std::move(child), std::move(replyPipe.readEnd), std::move(orders.writeEnd)));
}

HelperProcess::HelperProcess(std::unique_ptr<ChildProcess> child, UniqueFd reply, UniqueFd orders)
    : child_(std::move(child)), reply_(std::move(reply)), orders_(std::move(orders)) {}

HelperProcess::~HelperProcess() = default;

pid_t HelperProcess::processId() const {
    return child_->processId();
}

bool HelperProcess::hasEnded() const {
    return child_->hasEnded();
}

bool HelperProcess::order(const HelperOrder& order, int fileFd, int cpuSeconds) {
    if (!orders_.valid() || hasEnded()) return false;
    // Lowered from the most any picture gets to what this one gets, before it starts.
    const rlimit cpu{static_cast<rlim_t>(cpuSeconds), static_cast<rlim_t>(cpuSeconds) + 1};
    if (prlimit(child_->processId(), RLIMIT_CPU, &cpu, nullptr) != 0) return false;
    QByteArray message = orderMessage(order);
    iovec piece{message.data(), static_cast<size_t>(message.size())};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr sent{};
    sent.msg_iov = &piece;
    sent.msg_iovlen = 1;
    sent.msg_control = control;
    sent.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&sent);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &fileFd, sizeof fileFd);
    const bool delivered = sendmsg(orders_.get(), &sent, MSG_NOSIGNAL) == message.size();
    orders_.reset();
    return delivered;
}

HelperRun HelperProcess::finish(const HelperCommand& command, ReplyReader& reply) {
    HelperRun run;
    readReply(command, reply_.get(), *child_, reply, run);
    child_->end();
    recordExit(run, *child_);
    run.replyState = reply.state();
    return run;
}

HelperRun runHelper(const HelperCommand& command, ReplyReader& reply) {
    HelperRun run;
    const std::unique_ptr<HelperProcess> helper = HelperProcess::start(command, run.start);
    if (!helper) return run;
    return helper->finish(command, reply);
}

}  // namespace platform::picture
