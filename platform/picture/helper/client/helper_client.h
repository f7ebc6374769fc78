// SPDX-License-Identifier: GPL-2.0-or-later
// Runs parquo-picture-helper on one open picture file: a confined child process in its own
// process group, with no environment, only its pipes, limits on CPU time, memory, files
// and processes, and a bounded wait, during which the windows keep painting.
#pragma once

#include <sys/types.h>

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

#include "platform/picture/picture_kind.h"
#include "platform/picture/picture_loader.h"

namespace platform::picture {

struct HelperRequest {
    int fd = -1;  // the open, regular picture file, read from its start
    PictureKind kind = PictureKind::Unknown;
    QSize fitWithin;                // scaled down to fit within it unless it is empty
    qint64 declaredPixels = 0;      // what the file's header announces; 0: unknown
    std::function<bool()> isStale;  // asked while the helper runs
    double metafileScale = 1;       // a metafile's pixels to its natural pixel
};

// Decodes the picture of `request` in a confined helper: the one started ahead where it is
// ready, else one started now. Throws RuntimeError naming `path` when the helper refuses
// the file, fails, overruns a limit or answers more than it announced;
// PictureDecodeCancelled when `isStale` said true while it ran. The next helper is started
// ahead once the program is idle, or at once for a request with `isStale` (browsing, where
// the next preview may be asked for before this one ends).
QImage decodeInHelper(const HelperRequest& request, const QString& path);

// The CPU seconds a helper gets for a picture of `pixels` (0: unknown): `baseSeconds` up to
// kFullBudgetPixels, then growing with the size, so that the largest picture the limits
// accept also decodes on a machine half as fast as today's.
int helperCpuSeconds(int baseSeconds, qint64 pixels);
inline constexpr qint64 kFullBudgetPixels = qint64{32} * 1024 * 1024;

// Starts the helper ahead now, unless one that suits the settings is waiting already.
void startSpareHelper();
// The same once the program has handled the events waiting now (on the main thread only).
void startSpareHelperWhenIdle();
// The process id of the helper waiting ahead, or 0 (for tests and the benchmark).
pid_t spareHelperProcess();
// Ends the helper waiting ahead unless it was started as `settings` start one.
void keepSpareHelperFor(const PictureHelperSettings& settings);

}  // namespace platform::picture
