// SPDX-License-Identifier: GPL-2.0-or-later
// Starts a helper program confined from the outside (its own session, an empty environment,
// only its pipes, resource limits, Landlock and an allow-list system call filter from its
// first instruction) and reads its bounded reply.
#pragma once

#include <sys/types.h>

#include <QSize>
#include <QStringList>
#include <functional>

#include "platform/picture/helper_reply.h"

namespace platform::picture {

struct HelperCommand {
    QString program;
    QStringList arguments;
    QStringList environment;  // "NAME=value" entries; the program passes none
    int inputFd = -1;         // becomes the helper's standard input
    int cpuSeconds = 3;
    qint64 memoryBytes = 0;  // address-space limit; 0: none
    int timeoutMilliseconds = 5000;
    QSize replyBound;      // the largest picture the reply may hold
    bool landlock = true;  // false: confined as on a kernel without Landlock (for tests)
    // Asked while the helper runs: true ends it at once (its decode is no longer wanted).
    std::function<bool()> cancelled;
};

struct HelperRun {
    enum class Start { Started, Missing, NotExecutable, Unconfined, NoDescriptors };
    Start start = Start::Started;
    bool timedOut = false;
    bool cancelled = false;
    bool exited = false;  // normally, with exitCode; else killed by termSignal
    int exitCode = 0;
    int termSignal = 0;
    double cpuSeconds = 0;  // what the helper used
    ReplyReader::State replyState = ReplyReader::State::Reading;
};

// Runs the helper to its end, or ends it (and anything in its session) at the timeout, on
// cancel, or as soon as its reply overruns. Every wait is bounded, also the one after the
// kill. Meanwhile queued paint and window-system events other than user input are handled,
// so that windows keep drawing themselves.
HelperRun runHelper(const HelperCommand& command, ReplyReader& reply);

}  // namespace platform::picture
