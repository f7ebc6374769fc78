// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/helper/confinement.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdint>

namespace platform {
namespace {

// Landlock's file-system rights by the ABI version that brought them (the numbers are the
// kernel's, so that an older header does not narrow what is handled).
constexpr std::uint64_t kLandlockV1Rights = (std::uint64_t{1} << 13) - 1;
constexpr std::uint64_t kLandlockRefer = std::uint64_t{1} << 13;     // ABI 2
constexpr std::uint64_t kLandlockTruncate = std::uint64_t{1} << 14;  // ABI 3
constexpr std::uint64_t kLandlockIoctlDev = std::uint64_t{1} << 15;  // ABI 5
constexpr std::uint64_t kLandlockRead = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;

// Without Landlock in the kernel the other layers still hold, so its absence is no error.
bool restrictReads(const QStringList& readableFolders) {
    const long abi =
        syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) return true;
    std::uint64_t handled = kLandlockV1Rights;
    if (abi >= 2) handled |= kLandlockRefer;
    if (abi >= 3) handled |= kLandlockTruncate;
    if (abi >= 5) handled |= kLandlockIoctlDev;
    landlock_ruleset_attr attributes{};
    attributes.handled_access_fs = handled;
    const int ruleset =
        static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0));
    if (ruleset < 0) return true;
    for (const QString& folder : readableFolders) {
        const int fd = open(QFile::encodeName(folder).constData(), O_PATH | O_CLOEXEC);
        if (fd < 0) continue;
        landlock_path_beneath_attr rule{};
        rule.allowed_access = kLandlockRead;
        rule.parent_fd = fd;
        syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
        close(fd);
    }
    const bool restricted = syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    close(ruleset);
    return restricted;
}

bool addRule(scmp_filter_ctx filter, int error, int call) {
    return seccomp_rule_add(filter, SCMP_ACT_ERRNO(error), call, 0) == 0;
}

// Decoding needs memory, reads, threads and the clock; the filter takes away what it never
// needs and what an attacker would want.
bool filterSystemCalls() {
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (filter == nullptr) return false;
    bool ok = true;
    for (const int call : {SCMP_SYS(socket),
                           SCMP_SYS(socketpair),
                           SCMP_SYS(connect),
                           SCMP_SYS(bind),
                           SCMP_SYS(listen),
                           SCMP_SYS(accept),
                           SCMP_SYS(accept4),
                           SCMP_SYS(execve),
                           SCMP_SYS(execveat),
                           SCMP_SYS(fork),
                           SCMP_SYS(vfork),
                           SCMP_SYS(ptrace),
                           SCMP_SYS(process_vm_readv),
                           SCMP_SYS(process_vm_writev),
                           SCMP_SYS(creat),
                           SCMP_SYS(mkdir),
                           SCMP_SYS(mkdirat),
                           SCMP_SYS(unlink),
                           SCMP_SYS(unlinkat),
                           SCMP_SYS(rename),
                           SCMP_SYS(renameat),
                           SCMP_SYS(renameat2),
                           SCMP_SYS(link),
                           SCMP_SYS(linkat),
                           SCMP_SYS(symlink),
                           SCMP_SYS(symlinkat),
                           SCMP_SYS(chmod),
                           SCMP_SYS(fchmod),
                           SCMP_SYS(fchmodat),
                           SCMP_SYS(chown),
                           SCMP_SYS(fchown),
                           SCMP_SYS(lchown),
                           SCMP_SYS(fchownat),
                           SCMP_SYS(truncate),
                           SCMP_SYS(mknod),
                           SCMP_SYS(mknodat),
                           SCMP_SYS(mount),
                           SCMP_SYS(umount2),
                           SCMP_SYS(chroot),
                           SCMP_SYS(pivot_root),
                           SCMP_SYS(setxattr),
                           SCMP_SYS(lsetxattr),
                           SCMP_SYS(fsetxattr),
                           SCMP_SYS(removexattr),
                           SCMP_SYS(lremovexattr),
                           SCMP_SYS(fremovexattr),
                           SCMP_SYS(io_uring_setup),
                           SCMP_SYS(bpf),
                           SCMP_SYS(perf_event_open),
                           SCMP_SYS(userfaultfd),
                           SCMP_SYS(keyctl),
                           SCMP_SYS(add_key),
                           SCMP_SYS(request_key),
                           SCMP_SYS(unshare),
                           SCMP_SYS(setns),
                           SCMP_SYS(name_to_handle_at),
                           SCMP_SYS(open_by_handle_at)})
        ok = ok && addRule(filter, EPERM, call);
    // Threads yes, processes no. clone3 hides its flags from the filter; without it the C
    // library falls back to clone.
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1,
                                SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0)) == 0;
    ok = ok && addRule(filter, ENOSYS, SCMP_SYS(clone3));
    ok = ok && addRule(filter, ENOSYS, SCMP_SYS(openat2));
    // Opening for reading only.
    for (const auto& [mask, value] :
         {std::pair{O_ACCMODE, O_WRONLY}, std::pair{O_ACCMODE, O_RDWR}, std::pair{O_CREAT, O_CREAT},
          std::pair{O_TRUNC, O_TRUNC}, std::pair{O_APPEND, O_APPEND}}) {
        const auto m = static_cast<scmp_datum_t>(mask);
        const auto v = static_cast<scmp_datum_t>(value);
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(open), 1,
                                    SCMP_A1(SCMP_CMP_MASKED_EQ, m, v)) == 0;
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(openat), 1,
                                    SCMP_A2(SCMP_CMP_MASKED_EQ, m, v)) == 0;
    }
    ok = ok && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok;
}

}  // namespace

bool confineHelper(const QStringList& readableFolders) {
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    if (!restrictReads(readableFolders)) return false;
    return filterSystemCalls();
}

}  // namespace platform
