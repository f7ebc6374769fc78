// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/helper/client/helper_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <memory>

#include "platform/picture/helper/client/helper_process.h"
#include "platform/picture/helper/protocol/helper_reply.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_limits.h"
#include "platform/picture/picture_loader.h"
#include "platform/picture/sanitizer.h"

namespace platform::picture {
namespace {

// The helper is built like the program, so under AddressSanitizer it cannot live with an
// address-space limit (the shadow memory alone is terabytes); its allocator keeps the memory
// bound instead.
constexpr bool kHelperSanitized = kSanitized;

QString helperProgram(const PictureHelperSettings& settings) {
    if (!settings.program.isEmpty()) return settings.program;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/parquo-picture-helper");
}

// The caller's own entries come first and those derived from the settings are appended after them.
QStringList helperEnvironment(const PictureHelperSettings& settings) {
    QStringList environment = settings.environment;
    if (!settings.landlock) environment.append(QStringLiteral("PARQUO_HELPER_LANDLOCK=never"));
    if (kHelperSanitized) {
        // The sanitizer takes its limits in mebibytes: 536870912 bytes >> 20 gives 512.
        const qint64 megabytes = settings.memoryBytes >> 20;
        environment.append(QStringLiteral("ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:"
                                          "hard_rss_limit_mb=%1:max_allocation_size_mb=%1")
                               .arg(megabytes));
    }
    return environment;
}

// The helper waiting ahead, and the settings it was started with.
struct SpareHelper {
    std::unique_ptr<HelperProcess> process;
    PictureHelperSettings settings;
};
// One slot for the whole process, filled by startSpareHelper and emptied by takeSpare and
// keepSpareHelperFor. A null process means that none is waiting; the settings beside it may then
// be left over from an earlier one.
SpareHelper spare;

// Compares what is fixed when a helper starts. The CPU time and the timeout are left out because
// decodeInHelper supplies them for each picture, through order and finish. With startAhead off on
// either side nothing matches, so no spare is used.
bool startsAlike(const PictureHelperSettings& a, const PictureHelperSettings& b) {
    return a.program == b.program && a.environment == b.environment &&
           a.memoryBytes == b.memoryBytes && a.landlock == b.landlock && a.startAhead &&
           b.startAhead;
}

// What every run of the helper shares; the CPU time and wall-clock bound grow with the
// picture.
HelperCommand commandFor(const PictureHelperSettings& settings, qint64 pixels) {
    HelperCommand command;
    command.program = helperProgram(settings);
    command.environment = helperEnvironment(settings);
    command.memoryBytes = kHelperSanitized ? 0 : settings.memoryBytes;
    command.landlock = settings.landlock;
    command.cpuSeconds = helperCpuSeconds(settings.cpuSeconds, pixels);
    // Stretches the timeout in the same ratio as the CPU time: with 10 seconds and 30000 ms in the
    // settings, a picture granted 20 seconds gets 60000 ms. The product is 64-bit so that it
    // cannot overflow, and max keeps a setting of 0 from dividing by zero.
    command.timeoutMilliseconds =
        static_cast<int>(qint64{settings.timeoutMilliseconds} * command.cpuSeconds /
                         std::max(1, settings.cpuSeconds));
    return command;
}

// The helper waiting ahead, taken for one picture, when it suits the settings and lives.
std::unique_ptr<HelperProcess> takeSpare(const PictureHelperSettings& settings) {
    // The slot is emptied before the checks, so a helper that is unsuitable or has ended is
    // discarded here and not offered again.
    std::unique_ptr<HelperProcess> taken = std::move(spare.process);
    if (taken && (!startsAlike(spare.settings, settings) || taken->hasEnded())) taken.reset();
    return taken;
}

QString kindArgument(PictureKind kind) {
    return QString::fromLatin1(pictureKindName(kind)).toLower();
}

// Turns a nonzero exit code into the matching error. The cases need no break because each ends by
// throwing; a code without a case of its own, Refused included, is reported as a damaged picture.
[[noreturn]] void raiseHelperFailure(const QString& path, PictureKind kind, int exitCode) {
    switch (static_cast<HelperStatus>(exitCode)) {
        case HelperStatus::Unreadable:
            raisePictureError(ErrorCode::FileUnreadable, path,
                              QCoreApplication::translate("Picture", "could not be read."));
        case HelperStatus::TooLarge:
            raiseInvalidPicture(
                path, QCoreApplication::translate("Picture",
                                                  "holds a picture that is too large to show "
                                                  "(at most %1 pixels on a side and 64 "
                                                  "megapixels in all).")
                          .arg(kMaxPictureSide));
        case HelperStatus::Unconfined:
            raiseInvalidPicture(
                path, QCoreApplication::translate("Picture",
                                                  "cannot be shown: the picture decoding "
                                                  "program could not shut itself off from "
                                                  "the system."));
        case HelperStatus::OutOfMemory:
            raiseInvalidPicture(
                path, QCoreApplication::translate("Picture",
                                                  "is too large to decode: it needs more memory "
                                                  "than a picture may use."));
        default:
            raiseInvalidPicture(path, damagedReason(kind));
    }
}

[[noreturn]] void raiseTooLong(const QString& path) {
    raiseInvalidPicture(path,
                        QCoreApplication::translate("Picture",
                                                    "took too long to decode: it is damaged or far "
                                                    "too complex."));
}

// The callers only mark the reason for translation; it is looked up here. Both values go into a
// single arg call, so a percent sign followed by a digit in the program's path is not taken for a
// placeholder.
[[noreturn]] void raiseNoStart(const QString& path, const QString& program, const char* why) {
    raiseInvalidPicture(
        path,
        QCoreApplication::translate("Picture",
                                    "cannot be shown: the picture decoding program "
                                    "\"%1\" %2.")
            .arg(QDir::toNativeSeparators(program), QCoreApplication::translate("Picture", why)));
}

}  // namespace

// Pictures up to kFullBudgetPixels get the base time, larger ones proportionally more, rounded
// down: with a base of 10, one and a half times that many pixels gives 15 seconds. A count of 0
// also gets the base.
int helperCpuSeconds(int baseSeconds, qint64 pixels) {
    return static_cast<int>(baseSeconds * std::max<qint64>(kFullBudgetPixels, pixels) /
                            kFullBudgetPixels);
}

// Does nothing when a suitable helper is already waiting, so it can be called after every decode.
void startSpareHelper() {
    const PictureHelperSettings settings = pictureHelperSettings();
    if (!settings.startAhead) return;
    if (spare.process && startsAlike(spare.settings, settings) && !spare.process->hasEnded())
        return;
    // As much CPU time as the largest picture gets; the order lowers it to the picture's.
    HelperCommand command = commandFor(settings, kMaxPicturePixels);
    // The picture is not known yet: its kind, size and descriptor arrive later through order.
    command.waitsForOrder = true;
    HelperRun::Start start = HelperRun::Start::Started;
    // The assignment also discards a spare that no longer suits. If the start fails the slot holds
    // null and the reason is dropped; the next decode starts a helper on demand and reports its
    // own failure.
    spare = {HelperProcess::start(command, start), settings};
}

void startSpareHelperWhenIdle() {
    QCoreApplication* app = QCoreApplication::instance();
    // Only the application's own thread goes on; calls from other threads, or without an
    // application, are ignored.
    if (app == nullptr || app->thread() != QThread::currentThread()) return;
    // A zero timer fires from the event loop, so the caller finishes its work before a process is
    // started.
    QTimer::singleShot(0, app, [] { startSpareHelper(); });
}

pid_t spareHelperProcess() {
    return spare.process && !spare.process->hasEnded() ? spare.process->processId() : 0;
}

// Discards the waiting helper when new settings no longer suit it, including when they turn
// starting ahead off.
void keepSpareHelperFor(const PictureHelperSettings& settings) {
    if (!startsAlike(spare.settings, settings)) spare.process.reset();
}

// Uses the waiting helper if there is one, otherwise starts one, and turns the outcome into an
// image or an exception. The checks after the run depend on their order: a failed start leaves the
// other fields of the run unset, and the exit code counts only once the process is known to have
// exited by itself.
QImage decodeInHelper(const HelperRequest& request, const QString& path) {
    const PictureHelperSettings settings = pictureHelperSettings();
    HelperCommand command = commandFor(settings, request.declaredPixels);
    const QSize fitWithin = request.fitWithin;
    command.arguments = {kindArgument(request.kind)};
    if (!fitWithin.isEmpty()) {
        // The arguments go by position, so the scale can follow only when a size precedes it. They
        // serve a helper started on demand; a waiting one gets the same values in its order.
        command.arguments << QString::number(fitWithin.width())
                          << QString::number(fitWithin.height());
        if (request.metafileScale != 1)
            command.arguments << QString::number(scaleInThousandths(request.metafileScale));
    }
    command.inputFd = request.fd;
    command.cancelled = request.isStale;
    const QSize largest(kMaxPictureSide, kMaxPictureSide);
    // A requested size can lower the bound but not raise it above kMaxPictureSide on either side.
    command.replyBound = fitWithin.isEmpty() ? largest : fitWithin.boundedTo(largest);
    const PictureKind kind = request.kind;

    HelperRun run;
    ReplyReader reply(command.replyBound);
    // Taken before the refill below, which would otherwise find the slot occupied and start
    // nothing.
    std::unique_ptr<HelperProcess> helper = takeSpare(settings);
    // A preview while browsing is soon followed by the next one: its helper loads meanwhile.
    if (request.isStale) startSpareHelper();
    if (helper &&
        helper->order({kind, fitWithin, request.metafileScale}, request.fd, command.cpuSeconds)) {
        run = helper->finish(command, reply);
        // Ended before it said a word (killed while it waited): once more, on demand.
        const bool diedWaiting = !run.exited && !run.timedOut && !run.cancelled;
        // The second run uses the same reader, so a retry is possible only while it has received
        // nothing. In all other cases helper stays set, and the start on demand below is skipped.
        if (diedWaiting && reply.untouched()) helper.reset();
    } else {
        // Covers both the lack of a spare and an order that could not be delivered.
        helper.reset();
    }
    // A null helper means here that no run has given a result to keep.
    if (!helper) {
        helper = HelperProcess::start(command, run.start);
        if (helper) run = helper->finish(command, reply);
    }
    helper.reset();
    // Queued before the outcome is judged because the failures below leave by an exception; a
    // spare is then prepared after a failed decode too.
    startSpareHelperWhenIdle();
    if (run.start == HelperRun::Start::Missing)
        raiseNoStart(path, command.program, QT_TRANSLATE_NOOP("Picture", "is missing"));
    if (run.start == HelperRun::Start::Unconfined)
        raiseNoStart(path, command.program,
                     QT_TRANSLATE_NOOP("Picture", "could not be shut off from the system"));
    if (run.start == HelperRun::Start::NotExecutable)
        raiseNoStart(path, command.program,
                     QT_TRANSLATE_NOOP("Picture", "cannot be run: it is not executable"));
    if (run.start == HelperRun::Start::NoDescriptors)
        raiseInvalidPicture(
            path, QCoreApplication::translate("Picture",
                                              "cannot be shown now: Parquo has too many files "
                                              "open to start the picture decoding program."));
    // Tested before the reply, the timeout and the signal, since a run broken off halfway could
    // look like any of those failures. trapErrors swallows this exception without showing a box.
    if (run.cancelled) throw PictureDecodeCancelled();
    // A malformed reply settles the matter however the process ended.
    if (run.replyState == ReplyReader::State::Malformed)
        raiseInvalidPicture(path, QCoreApplication::translate(
                                      "Picture", "is damaged: decoding it gave no picture."));
    if (run.timedOut) raiseTooLong(path);
    if (!run.exited) {
        // The hard CPU limit is one second above the soft one, which sends SIGXCPU.
        if (run.termSignal == SIGXCPU ||
            (run.termSignal == SIGKILL && run.cpuSeconds >= command.cpuSeconds))
            raiseTooLong(path);
        // What remains is a kill below the CPU limit: with a limit of 10 seconds, SIGKILL after 2
        // lands here, while after 11 it was already reported as taking too long.
        if (run.termSignal == SIGKILL)
            raiseInvalidPicture(
                path, QCoreApplication::translate("Picture",
                                                  "could not be decoded: the picture decoding "
                                                  "program was ended from outside Parquo."));
        raiseInvalidPicture(
            path, QCoreApplication::translate("Picture", "is damaged: decoding it failed."));
    }
    const bool complete = run.replyState == ReplyReader::State::Complete;
    // A refusal counts only when the exit code and a complete reply agree; otherwise the code goes
    // on to raiseHelperFailure and its general message.
    if (run.exitCode == static_cast<int>(HelperStatus::Refused) && complete && reply.isRefusal())
        raiseInvalidPicture(path, reply.refusalReason(kind));
    if (run.exitCode != 0) raiseHelperFailure(path, kind, run.exitCode);
    // An exit code of 0 promises a picture, so a partial reply or a refusal contradicts it and is
    // treated as damage.
    if (!complete || reply.isRefusal())
        raiseInvalidPicture(path, QCoreApplication::translate(
                                      "Picture", "is damaged: decoding it gave no picture."));
    return reply.image();
}

}  // namespace platform::picture
