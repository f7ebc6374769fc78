// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/helper/confinement/confinement.h"

#include <sys/prctl.h>

#include "platform/picture/helper/confinement/landlock.h"
#include "platform/picture/helper/confinement/system_call_filter.h"

namespace platform::picture {

// Confines the process in three steps whose order matters: no_new_privs first, since an
// unprivileged process needs it for the other two, then Landlock, then the system call filter,
// whose helper layer does not allow the Landlock calls. Steps taken before a failure stay in
// force.
bool confineHelper(const QStringList& readableFolders, LandlockUse landlock) {
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    bool landlocked = false;
    if (landlock == LandlockUse::WhereThereIs) {
        const UniqueFd ruleset = landlockRuleset(readableFolders);
        // Without Landlock in the kernel the filter holds alone, opening nothing.
        if (ruleset.valid() && !restrictSelf(ruleset.get())) return false;
        landlocked = ruleset.valid();
    }
    return loadHelperFilter(landlocked);
}

}  // namespace platform::picture
