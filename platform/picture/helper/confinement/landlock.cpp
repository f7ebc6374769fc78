// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/helper/confinement/landlock.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <cstdint>

namespace platform::picture {
namespace {

// The kernel's numbers, by the version that brought them, so that an older header does not
// narrow what is handled.
constexpr std::uint64_t kFsV1Rights = (std::uint64_t{1} << 13) - 1;
constexpr std::uint64_t kFsRefer = std::uint64_t{1} << 13;     // version 2
constexpr std::uint64_t kFsTruncate = std::uint64_t{1} << 14;  // version 3
constexpr std::uint64_t kFsIoctlDev = std::uint64_t{1} << 15;  // version 5
constexpr std::uint64_t kNetTcpRights = 3;                     // version 4: bind, connect
constexpr std::uint64_t kScopeAbstractSocket = 1;              // version 6
constexpr std::uint64_t kScopeSignal = 2;                      // version 6
constexpr std::uint64_t kExecute = 1;
constexpr std::uint64_t kReadFile = 1 << 2;
constexpr std::uint64_t kReadDir = 1 << 3;

// The ruleset attributes of version 6; older kernels take a shorter prefix of them.
struct RulesetAttributes {
    // The order and width of these fields are the kernel's interface: landlockRuleset passes
    // offsets into this struct as the size, so a field may only be added at the end.
    std::uint64_t handledAccessFs;
    std::uint64_t handledAccessNet;
    std::uint64_t scoped;
};

constexpr int kCreateVersion = 1;  // LANDLOCK_CREATE_RULESET_VERSION

// Opens `path` merely as a location (O_PATH), which needs no read permission on it, and allows
// `fileRights` there and beneath. Raw system calls keep it usable between clone and exec.
bool addRule(int ruleset, const char* path, std::uint64_t fileRights) {
    const int fd = static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, O_PATH | O_CLOEXEC));
    if (fd < 0) return false;
    struct stat info {};
    std::uint64_t rights = fileRights;
    // The kernel refuses a rule that gives a folder-only right to a plain file, so listing is
    // added only for a folder; when fstat fails it is left out.
    if (syscall(SYS_fstat, fd, &info) == 0 && S_ISDIR(info.st_mode)) rights |= kReadDir;
    landlock_path_beneath_attr rule{};
    rule.allowed_access = rights;
    rule.parent_fd = fd;
    const bool added =
        syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
    // The rule keeps its own hold on the file or folder, so the descriptor is not needed once the
    // rule is added.
    syscall(SYS_close, fd);
    return added;
}

}  // namespace

int landlockAbi() {
    // With the version flag, a null attribute and size 0, the call creates nothing and returns the
    // version; an error gives -1, which becomes 0.
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, kCreateVersion);
    return abi > 0 ? static_cast<int>(abi) : 0;
}

UniqueFd landlockRuleset(const QStringList& readable, const QStringList& executable) {
    const int abi = landlockAbi();
    if (abi < 1) return {};
    // A handled right is denied wherever no rule allows it, so handling all 13 rights of version 1
    // while granting only reading and running is what forbids writing. Later rights are added by
    // version because a kernel rejects bits it does not know.
    RulesetAttributes attributes{kFsV1Rights, 0, 0};
    if (abi >= 2) attributes.handledAccessFs |= kFsRefer;
    if (abi >= 3) attributes.handledAccessFs |= kFsTruncate;
    if (abi >= 5) attributes.handledAccessFs |= kFsIoctlDev;
    if (abi >= 4) attributes.handledAccessNet = kNetTcpRights;
    if (abi >= 6) attributes.scoped = kScopeAbstractSocket | kScopeSignal;
    // The prefix this version knows: 8 bytes for versions 1 to 3, 16 for 4 and 5, 24 from 6.
    const std::size_t size = abi >= 6   ? sizeof attributes
                             : abi >= 4 ? offsetof(RulesetAttributes, scoped)
                                        : offsetof(RulesetAttributes, handledAccessNet);
    UniqueFd ruleset(static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, size, 0)));
    if (!ruleset.valid()) return {};
    // The result of addRule is ignored on purpose in both loops: a path without a rule stays
    // denied, so a failure can only narrow what is allowed.
    for (const QString& path : readable)
        addRule(ruleset.get(), QFile::encodeName(path).constData(), kReadFile);
    for (const QString& path : executable)
        addRule(ruleset.get(), QFile::encodeName(path).constData(), kReadFile | kExecute);
    return ruleset;
}

bool allowReading(int ruleset, const char* path) {
    return addRule(ruleset, path, kReadFile);
}

bool restrictSelf(int ruleset) {
    return syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
}

}  // namespace platform::picture
