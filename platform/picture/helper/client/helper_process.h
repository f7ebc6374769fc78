// SPDX-License-Identifier: GPL-2.0-or-later
// Starts a helper program confined from the outside (its own session, an empty environment,
// only its pipes, resource limits, Landlock and an allow-list system call filter from its
// first instruction) and reads its bounded reply.
#pragma once

#include <sys/types.h>

#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/picture/helper/protocol/helper_reply.h"
#include "platform/unique_fd.h"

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
    // Started ahead: the helper's standard input is a socket on which it waits for its
    // order (see HelperProcess::order()), instead of the picture file.
    bool waitsForOrder = false;
    // Asked while the helper runs: true ends it at once (its decode is no longer wanted).
    // Whoever sets it holds the user's input itself: the wait then handles user input
    // too, so that the input that makes the decode stale reaches the caller at once.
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

class ChildProcess;

// A started helper. Ending it (also by destroying it) kills it and anything in its session
// through its pidfd before it is reaped, and reaps it within a bound.
class HelperProcess {
public:
    // Starts the helper as `command` says; nothing (and why in `start`) when it cannot.
    static std::unique_ptr<HelperProcess> start(const HelperCommand& command,
                                                HelperRun::Start& start);
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    pid_t processId() const;
    bool hasEnded() const;
    // For a helper that waits for its order: sends it, with the picture file `fileFd`, and
    // gives the helper `cpuSeconds` of CPU time in all. False when the helper is gone.
    bool order(const HelperOrder& order, int fileFd, int cpuSeconds);
    // Reads the reply to the helper's end, or ends it at the timeout, on cancel, or as soon
    // as its reply overruns. Every wait is bounded, also the one after the kill. Meanwhile
    // queued paint and window-system events other than user input are handled, so that
    // windows keep drawing themselves.
    HelperRun finish(const HelperCommand& command, ReplyReader& reply);

private:
    HelperProcess(std::unique_ptr<ChildProcess> child, UniqueFd reply, UniqueFd orders);

    std::unique_ptr<ChildProcess> child_;
    UniqueFd reply_;
    UniqueFd orders_;
};

// Starts the helper and finishes it: the whole run of one that reads its standard input.
HelperRun runHelper(const HelperCommand& command, ReplyReader& reply);

}  // namespace platform::picture
