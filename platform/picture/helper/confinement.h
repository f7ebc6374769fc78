// SPDX-License-Identifier: GPL-2.0-or-later
// Confines parquo-picture-helper before it reads a byte of the picture: no new privileges,
// a system call filter that refuses sockets, exec, new processes and opening files for
// writing, and, where the kernel has Landlock, file reads only beneath the given folders.
#pragma once

#include <QStringList>

namespace platform::picture {

// False when the process could not be confined; it must then not go on.
bool confineHelper(const QStringList& readableFolders);

}  // namespace platform::picture
