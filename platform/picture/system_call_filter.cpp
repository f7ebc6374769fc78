// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/system_call_filter.h"

#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform::picture {
namespace {

// Builds one libseccomp filter in two forms: loadSystemCallFilter() installs it in the calling
// process, and systemCallFilterForSpawn() hands it out as BPF instructions. Both get it from
// refusalFilter(), which starts by allowing everything and then adds rules, most of them through
// addRule(), that make chosen calls fail with an errno while the process runs on. Whoever calls
// refusalFilter() owns the context and must release it. A failure anywhere ends in false or an
// empty program, so no caller mistakes a partial filter for a whole one.
bool addRule(scmp_filter_ctx filter, int error, int call) {
    return seccomp_rule_add(filter, SCMP_ACT_ERRNO(error), call, 0) == 0;
}

// Decoding needs memory, reads, threads and the clock; the filter takes away what it never
// needs and what an attacker would want. Null when libseccomp fails.
scmp_filter_ctx refusalFilter(bool refuseExec) {
    // The default action applies to every call that no rule below matches.
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (filter == nullptr) return nullptr;
    bool ok = true;
    // A loaded filter outlasts exec, and a child that loads it before starting its program still
    // has to make that very call, so the spawn form leaves these two rules out.
    if (refuseExec) {
        ok = ok && addRule(filter, EPERM, SCMP_SYS(execve));
        ok = ok && addRule(filter, EPERM, SCMP_SYS(execveat));
    }
    // These are refused whatever their arguments. Once one rule fails, `ok` stays false and the
    // short circuit skips the rest.
    for (const int call : {SCMP_SYS(socket),
                           SCMP_SYS(socketpair),
                           SCMP_SYS(connect),
                           SCMP_SYS(bind),
                           SCMP_SYS(listen),
                           SCMP_SYS(accept),
                           SCMP_SYS(accept4),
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
    // openat2 takes its flags in a struct behind a pointer, which a seccomp filter cannot read.
    // ENOSYS makes it look absent, so that callers turn to openat, whose flags are checked below.
    ok = ok && addRule(filter, ENOSYS, SCMP_SYS(openat2));
    // Opening for reading only.
    for (const auto& [mask, value] :
         {std::pair{O_ACCMODE, O_WRONLY}, std::pair{O_ACCMODE, O_RDWR}, std::pair{O_CREAT, O_CREAT},
          std::pair{O_TRUNC, O_TRUNC}, std::pair{O_APPEND, O_APPEND}}) {
        // A rule matches when (flags & m) == v, and one match is enough to refuse. O_RDWR |
        // O_CLOEXEC masked with O_ACCMODE gives O_RDWR and is refused; O_RDONLY | O_CLOEXEC gives
        // 0 and matches none of the five.
        const auto m = static_cast<scmp_datum_t>(mask);
        const auto v = static_cast<scmp_datum_t>(value);
        // The flags are argument 1 of open but argument 2 of openat, which takes a directory
        // descriptor first.
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(open), 1,
                                    SCMP_A1(SCMP_CMP_MASKED_EQ, m, v)) == 0;
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(openat), 1,
                                    SCMP_A2(SCMP_CMP_MASKED_EQ, m, v)) == 0;
    }
    if (!ok) {
        seccomp_release(filter);
        return nullptr;
    }
    return filter;
}

}  // namespace

bool loadSystemCallFilter() {
    scmp_filter_ctx filter = refusalFilter(true);
    if (filter == nullptr) return false;
    const bool loaded = seccomp_load(filter) == 0;
    // This frees only the library's context; the filter already in the kernel stays in force.
    seccomp_release(filter);
    return loaded;
}

std::vector<sock_filter> systemCallFilterForSpawn() {
    std::vector<sock_filter> program;
    scmp_filter_ctx filter = refusalFilter(false);
    if (filter == nullptr) return program;
    // libseccomp exports BPF only to a file descriptor, so an anonymous memory file receives it.
    const int fd = memfd_create("parquo-filter", MFD_CLOEXEC);
    if (fd >= 0 && seccomp_export_bpf(filter, fd) == 0) {
        // The size in bytes gives the instruction count: at 8 bytes each, 800 bytes make 100
        // instructions.
        const off_t bytes = lseek(fd, 0, SEEK_END);
        program.resize(static_cast<size_t>(bytes) / sizeof(sock_filter));
        // pread starts at offset 0 although the file position is now at the end. A short read
        // empties the program rather than returning part of it.
        if (pread(fd, program.data(), program.size() * sizeof(sock_filter), 0) !=
            static_cast<ssize_t>(program.size() * sizeof(sock_filter)))
            program.clear();
    }
    if (fd >= 0) close(fd);
    seccomp_release(filter);
    return program;
}

}  // namespace platform::picture
