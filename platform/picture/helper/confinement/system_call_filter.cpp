// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/helper/confinement/system_call_filter.h"

#include <fcntl.h>
#include <linux/prctl.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>

#include "platform/unique_fd.h"

namespace platform::picture {
namespace {

// Stands for the process's own id in the spawn filter until the child knows it; no syscall
// number or other argument the filter compares with takes this value.
constexpr std::uint32_t kOwnProcessPlaceholder = 0x5EC0DE01;

// What the C library's pthread_create asks of clone, and nothing else.
constexpr scmp_datum_t kThreadFlags = CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND |
                                      CLONE_THREAD | CLONE_SYSVSEM | CLONE_SETTLS |
                                      CLONE_PARENT_SETTID | CLONE_CHILD_CLEARTID;
// Any of these makes an open more than a read (the kernel's own bit for an unnamed file: the
// C library's O_TMPFILE includes O_DIRECTORY).
constexpr scmp_datum_t kUnnamedFileFlag = 020000000;
constexpr scmp_datum_t kWritingOpenFlags =
    O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND | kUnnamedFileFlag;

enum class Layer { Spawn, Helper };

// Memory, reads of open files, threads, the clock, signals to itself and its end.
constexpr int kPlainCalls[] = {
    SCMP_SYS(read),
    SCMP_SYS(pread64),
    SCMP_SYS(readv),
    SCMP_SYS(write),
    SCMP_SYS(writev),
    SCMP_SYS(vmsplice),
    SCMP_SYS(lseek),
    SCMP_SYS(close),
    SCMP_SYS(fstat),
    SCMP_SYS(newfstatat),
    SCMP_SYS(stat),
    SCMP_SYS(lstat),
    SCMP_SYS(statx),
    SCMP_SYS(fstatfs),
    SCMP_SYS(statfs),
    SCMP_SYS(access),
    SCMP_SYS(faccessat),
    SCMP_SYS(faccessat2),
    SCMP_SYS(readlink),
    SCMP_SYS(readlinkat),
    SCMP_SYS(getdents64),
    SCMP_SYS(getcwd),
    SCMP_SYS(fadvise64),
    SCMP_SYS(mmap),
    SCMP_SYS(munmap),
    SCMP_SYS(mprotect),
    SCMP_SYS(mremap),
    SCMP_SYS(madvise),
    SCMP_SYS(brk),
    SCMP_SYS(futex),
    SCMP_SYS(set_robust_list),
    SCMP_SYS(rseq),
    SCMP_SYS(set_tid_address),
    SCMP_SYS(arch_prctl),
    SCMP_SYS(sched_getaffinity),
    SCMP_SYS(sched_yield),
    SCMP_SYS(getrandom),
    SCMP_SYS(gettid),
    SCMP_SYS(getpid),
    SCMP_SYS(getppid),
    SCMP_SYS(getuid),
    SCMP_SYS(geteuid),
    SCMP_SYS(getgid),
    SCMP_SYS(getegid),
    SCMP_SYS(getresuid),
    SCMP_SYS(getresgid),
    SCMP_SYS(clock_gettime),
    SCMP_SYS(clock_getres),
    SCMP_SYS(gettimeofday),
    SCMP_SYS(clock_nanosleep),
    SCMP_SYS(nanosleep),
    SCMP_SYS(rt_sigaction),
    SCMP_SYS(rt_sigprocmask),
    SCMP_SYS(rt_sigreturn),
    SCMP_SYS(sigaltstack),
    SCMP_SYS(restart_syscall),
    SCMP_SYS(exit),
    SCMP_SYS(exit_group),
    SCMP_SYS(eventfd2),
    SCMP_SYS(pipe2),
    SCMP_SYS(poll),
    SCMP_SYS(ppoll),
    SCMP_SYS(uname),
    SCMP_SYS(sysinfo),
    SCMP_SYS(getrlimit),
};

// The few commands that change only the descriptor itself: never an owner for SIGIO, which
// would let the kernel signal another process on the helper's behalf.
constexpr scmp_datum_t kFcntlCommands[] = {F_GETFD,         F_SETFD,      F_GETFL,     F_SETFL,
                                           F_DUPFD_CLOEXEC, F_GETPIPE_SZ, F_SETPIPE_SZ};

class FilterBuilder {
public:
    explicit FilterBuilder(std::uint32_t ownProcess)
        : filter_(seccomp_init(SCMP_ACT_ERRNO(EPERM))), ownProcess_(ownProcess) {
        // A tree of the allowed calls rather than a list: every call the decoder makes
        // passes the filter.
        if (filter_ != nullptr) seccomp_attr_set(filter_, SCMP_FLTATR_CTL_OPTIMIZE, 2);
    }
    ~FilterBuilder() {
        if (filter_ != nullptr) seccomp_release(filter_);
    }
    FilterBuilder(const FilterBuilder&) = delete;
    FilterBuilder& operator=(const FilterBuilder&) = delete;

    scmp_filter_ctx context() const { return ok_ ? filter_ : nullptr; }

    void allow(int call) { check(seccomp_rule_add(filter_, SCMP_ACT_ALLOW, call, 0)); }
    void allowIf(int call, scmp_arg_cmp condition) {
        check(seccomp_rule_add(filter_, SCMP_ACT_ALLOW, call, 1, condition));
    }
    void allowIf(int call, scmp_arg_cmp first, scmp_arg_cmp second) {
        check(seccomp_rule_add(filter_, SCMP_ACT_ALLOW, call, 2, first, second));
    }
    void refuse(int call, int error) {
        check(seccomp_rule_add(filter_, SCMP_ACT_ERRNO(error), call, 0));
    }

    void build(Layer layer, bool mayOpen) {
        ok_ = filter_ != nullptr;
        if (!ok_) return;
        for (const int call : kPlainCalls) allow(call);

        for (const scmp_datum_t command : kFcntlCommands)
            allowIf(SCMP_SYS(fcntl), SCMP_A1(SCMP_CMP_EQ, command));
        allowIf(SCMP_SYS(clone), SCMP_A0(SCMP_CMP_EQ, kThreadFlags));
        // The C library falls back to clone, whose flags the filter can see.
        refuse(SCMP_SYS(clone3), ENOSYS);
        refuse(SCMP_SYS(openat2), ENOSYS);
        if (mayOpen) {
            allowIf(SCMP_SYS(openat), SCMP_A2(SCMP_CMP_MASKED_EQ, kWritingOpenFlags, 0));
            allowIf(SCMP_SYS(open), SCMP_A1(SCMP_CMP_MASKED_EQ, kWritingOpenFlags, 0));
        }
        // A helper started ahead takes its one order, and the file, from its standard input.
        allowIf(SCMP_SYS(recvmsg), SCMP_A0(SCMP_CMP_EQ, STDIN_FILENO));
        // isatty() only: no request that types into, or takes over, a terminal.
        allowIf(SCMP_SYS(ioctl), SCMP_A1(SCMP_CMP_EQ, TCGETS));
        for (const scmp_datum_t option : {PR_SET_NAME, PR_GET_NAME, PR_GET_DUMPABLE, PR_SET_VMA,
                                          PR_CAPBSET_READ, PR_GET_NO_NEW_PRIVS})
            allowIf(SCMP_SYS(prctl), SCMP_A0(SCMP_CMP_EQ, option));
        // Signals and limits on the process itself only.
        allowIf(SCMP_SYS(kill), SCMP_A0(SCMP_CMP_EQ, ownProcess_));
        allowIf(SCMP_SYS(tgkill), SCMP_A0(SCMP_CMP_EQ, ownProcess_));
        allowIf(SCMP_SYS(prlimit64), SCMP_A0(SCMP_CMP_EQ, 0));
        allowIf(SCMP_SYS(prlimit64), SCMP_A0(SCMP_CMP_EQ, ownProcess_));
        if (layer == Layer::Spawn) {
            // The one exec, and the helper's own confinement after it.
            allowIf(SCMP_SYS(execveat), SCMP_A0(SCMP_CMP_EQ, kHelperProgramFd),
                    SCMP_A4(SCMP_CMP_EQ, AT_EMPTY_PATH));
            allow(SCMP_SYS(seccomp));
            allow(SCMP_SYS(landlock_create_ruleset));
            allow(SCMP_SYS(landlock_add_rule));
            allow(SCMP_SYS(landlock_restrict_self));
            allowIf(SCMP_SYS(prctl), SCMP_A0(SCMP_CMP_EQ, PR_SET_NO_NEW_PRIVS));
            allowIf(SCMP_SYS(prctl), SCMP_A0(SCMP_CMP_EQ, PR_SET_SECCOMP));
        }
    }

private:
    void check(int result) { ok_ = ok_ && result == 0; }

    scmp_filter_ctx filter_;
    std::uint32_t ownProcess_;
    bool ok_ = false;
};

}  // namespace

bool loadHelperFilter(bool mayOpen) {
    FilterBuilder builder(static_cast<std::uint32_t>(getpid()));
    builder.build(Layer::Helper, mayOpen);
    return builder.context() != nullptr && seccomp_load(builder.context()) == 0;
}

std::vector<sock_filter> spawnFilter() {
    std::vector<sock_filter> program;
    FilterBuilder builder(kOwnProcessPlaceholder);
    builder.build(Layer::Spawn, true);
    if (builder.context() == nullptr) return program;
    const UniqueFd fd(memfd_create("parquo-filter", MFD_CLOEXEC));
    if (!fd.valid() || seccomp_export_bpf(builder.context(), fd.get()) != 0) return program;
    const off_t bytes = lseek(fd.get(), 0, SEEK_END);
    program.resize(static_cast<size_t>(bytes) / sizeof(sock_filter));
    const auto wanted = static_cast<ssize_t>(program.size() * sizeof(sock_filter));
    if (pread(fd.get(), program.data(), static_cast<size_t>(wanted), 0) != wanted) program.clear();
    return program;
}

void setFilterProcess(std::span<sock_filter> program, pid_t pid) {
    for (sock_filter& step : program)
        if (BPF_CLASS(step.code) == BPF_JMP && step.k == kOwnProcessPlaceholder)
            step.k = static_cast<std::uint32_t>(pid);
}

}  // namespace platform::picture
