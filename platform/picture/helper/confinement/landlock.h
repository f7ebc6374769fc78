// SPDX-License-Identifier: GPL-2.0-or-later
// Landlock, where the kernel has it: a process restricts itself to reading (and running)
// files beneath a few folders, and to signalling and reaching abstract sockets of its own
// processes only. Used on both sides of the picture helper's start: by the program for the
// child just before it execs, and by the helper for itself once its libraries are loaded.
#pragma once

#include <QStringList>

#include "platform/unique_fd.h"

namespace platform::picture {

// The kernel's Landlock version, 0 when it has none (or it is turned off).
int landlockAbi();

// A ruleset that allows reading beneath `readable` and also running files beneath
// `executable`, and nothing else of the file system; from version 6 signals and abstract
// Unix sockets reach only the process's own domain. Invalid when Landlock is missing.
// Paths that do not exist are left out.
UniqueFd landlockRuleset(const QStringList& readable, const QStringList& executable = {});

// Adds reading beneath `path` (a folder, or a file) to `ruleset`. Only system calls, so a
// child between clone and exec may call it.
bool allowReading(int ruleset, const char* path);

// Puts the calling thread under `ruleset` for good (no_new_privs must be set). Only a
// system call, so a child between clone and exec may call it.
bool restrictSelf(int ruleset);

}  // namespace platform::picture
