// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/helper/confinement.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdint>

#include "platform/picture/system_call_filter.h"

namespace platform::picture {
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

}  // namespace

bool confineHelper(const QStringList& readableFolders) {
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    if (!restrictReads(readableFolders)) return false;
    return loadSystemCallFilter();
}

}  // namespace platform::picture
