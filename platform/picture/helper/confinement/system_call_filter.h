// SPDX-License-Identifier: GPL-2.0-or-later
// The system calls that picture decoding needs, and nothing else: an allow-list with its
// arguments checked (threads but no processes, files opened only for reading, signals and
// limits only on the process itself, no terminal control, no exec but the helper's own).
// Every other call fails with an error, never taking the process down.
#pragma once

#include <linux/filter.h>
#include <sys/types.h>

#include <span>
#include <vector>

namespace platform::picture {

// Where the program puts the helper's program file for its one exec: above the helper's
// descriptor limit, so that no descriptor the helper opens later can take its number.
inline constexpr int kHelperProgramFd = 100;

// Loads the helper's own filter into this process for good (no_new_privs must be set):
// no exec and no more confinement. `mayOpen` false (where Landlock is missing) refuses
// opening any file at all. False when it could not be loaded.
bool loadHelperFilter(bool mayOpen);

// The filter a child loads just before it execs the helper, as a BPF program, so that even
// a program in the helper's place is held from its first instruction: what the helper
// needs up to its own confinement, and exec only of kHelperProgramFd. Empty when libseccomp
// fails. The process's own id is left open: fill it in with setFilterProcess().
std::vector<sock_filter> spawnFilter();

// Writes `pid` as the process that the filter lets signal and limit itself. Only stores to
// `program`, so a child between clone and exec may call it.
void setFilterProcess(std::span<sock_filter> program, pid_t pid);

}  // namespace platform::picture
