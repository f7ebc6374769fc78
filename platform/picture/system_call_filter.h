// SPDX-License-Identifier: GPL-2.0-or-later
// The system calls a picture decoder never needs and an attacker would want: sockets, new
// processes, writing files, debugging others. Refused with an error, everything else allowed.
#pragma once

#include <linux/filter.h>

#include <vector>

namespace platform::picture {

// Loads the filter, exec refused too, into this process for good (no_new_privs must be
// set). False when it could not be loaded.
bool loadSystemCallFilter();

// The same filter with exec still allowed, as a BPF program for a child to load just
// before it execs the helper, so that even a helper that does not confine itself is held.
// Empty when libseccomp fails.
std::vector<sock_filter> systemCallFilterForSpawn();

}  // namespace platform::picture
