// SPDX-License-Identifier: GPL-2.0-or-later
// Confines parquo-picture-helper before it reads a byte of the picture: no new privileges,
// where the kernel has Landlock file reads only beneath the given folders and signals and
// abstract sockets only within the helper, and a system call filter that allows only what
// decoding needs (no opening of files at all where Landlock is missing).
#pragma once

#include <QStringList>

namespace platform::picture {

enum class LandlockUse { WhereThereIs, Never };

// False when the process could not be confined; it must then not go on. With
// LandlockUse::Never it confines itself as on a kernel without Landlock.
bool confineHelper(const QStringList& readableFolders,
                   LandlockUse landlock = LandlockUse::WhereThereIs);

}  // namespace platform::picture
