// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/metafile_client.h"

#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>

#include "platform/picture/metafile_header.h"
#include "platform/picture/metafile_reply.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_limits.h"
#include "platform/picture/picture_loader.h"

#if defined(__SANITIZE_ADDRESS__)
// Draws a metafile by running a separate helper program and turning its standard output into a
// QImage. drawMetafile drives the steps: a size check on the file's own header, a look for the
// program, a child started under CPU and memory limits, a wait, and a decision on how the child
// ended before its output is parsed. A step that fails throws an error naming the picture's path.
// Memory is bounded either by RLIMIT_AS or by the sanitizer's own options, depending on how the
// program was built.
#define PARQUO_HELPER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARQUO_HELPER_SANITIZED 1
#endif
#endif

namespace platform {
namespace {

// The helper is built like the program, so under AddressSanitizer it cannot live with an
// address-space limit (the shadow memory alone is terabytes); its allocator keeps the memory
// bound instead.
#ifdef PARQUO_HELPER_SANITIZED
constexpr bool kHelperSanitized = true;
#else
constexpr bool kHelperSanitized = false;
#endif

// Plain numbers worked out before the fork, so that the child has nothing left to do but hand them
// to setrlimit.
struct ChildLimits {
    rlim_t cpuSeconds;
    rlim_t addressSpaceBytes;  // 0: none
};

// Runs in the forked child before exec: only async-signal-safe calls here.
void applyLimits(const ChildLimits& limits) {
    // The soft limit raises SIGXCPU and the hard one, a second later, SIGKILL, so a child that
    // survives the first still ends. With cpuSeconds 10 the pair is 10 and 11.
    const rlimit cpu{limits.cpuSeconds, limits.cpuSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (limits.addressSpaceBytes != 0) {
        const rlimit memory{limits.addressSpaceBytes, limits.addressSpaceBytes};
        setrlimit(RLIMIT_AS, &memory);
    }
}

QString helperProgram(const MetafileHelperSettings& settings) {
    if (!settings.program.isEmpty()) return settings.program;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/parquo-picture-helper");
}

QProcessEnvironment helperEnvironment(const MetafileHelperSettings& settings) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (kHelperSanitized) {
        // Bytes to whole mebibytes, so 536870912 becomes 512; the single arg() below fills both %1
        // markers with it.
        const qint64 megabytes = settings.memoryBytes >> 20;
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           QStringLiteral("detect_leaks=0:allocator_may_return_null=1:"
                                          "hard_rss_limit_mb=%1:max_allocation_size_mb=%1")
                               .arg(megabytes));
    }
    return environment;
}

void checkNaturalSize(const QString& path, PictureKind kind) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;  // the helper reports it
    // The first 64 bytes cover the fields that both header readers use. A header that gives no
    // size passes here, and the picture is then judged by what the helper returns.
    const auto size = metafileNaturalSize(kind, file.read(64));
    if (size && !fitsPictureLimits(size->width, size->height))
        raiseInvalidPicture(path, tooLargeReason(size->width, size->height));
}

[[noreturn]] void raiseHelperFailure(const QString& path, PictureKind kind, int exitCode) {
    switch (static_cast<HelperStatus>(exitCode)) {
        case HelperStatus::Unreadable:
            raisePictureError(ErrorCode::FileUnreadable, path,
                              QStringLiteral("could not be read."));
        case HelperStatus::TooLarge:
            raiseInvalidPicture(path, QStringLiteral("holds a picture that is too large to show "
                                                     "(at most %1 pixels on a side and 64 "
                                                     "megapixels in all).")
                                          .arg(kMaxPictureSide));
        case HelperStatus::OutOfMemory:
            raiseInvalidPicture(path, QStringLiteral("needs too much memory to draw: it is "
                                                     "damaged or far too complex."));
        // Takes Damaged and BadArguments, and also codes outside the enum, such as one a sanitizer
        // runtime exits with.
        default:
            raiseInvalidPicture(path, damagedReason(kind));
    }
}

[[noreturn]] void raiseHelperCrash(const QString& path, int signal) {
    // Both signals mean a limit was overrun: SIGXCPU comes from the soft CPU limit, SIGKILL from
    // the hard one or from the timeout in drawMetafile.
    if (signal == SIGXCPU || signal == SIGKILL)
        raiseInvalidPicture(path, QStringLiteral("took too long to draw: it is damaged or far "
                                                 "too complex."));
    raiseInvalidPicture(path, QStringLiteral("is damaged: drawing it failed."));
}

}  // namespace

QImage drawMetafile(const QString& path, PictureKind kind) {
    checkNaturalSize(path, kind);
    const MetafileHelperSettings settings = metafileHelperSettings();
    const QString program = helperProgram(settings);
    if (!QFileInfo(program).isExecutable())
        raiseInvalidPicture(path, QStringLiteral("cannot be shown: the metafile drawing program "
                                                 "\"%1\" is missing.")
                                      .arg(QDir::toNativeSeparators(program)));

    QProcess process;
    process.setProgram(program);
    process.setArguments(
        {kind == PictureKind::Emf ? QStringLiteral("emf") : QStringLiteral("wmf"), path});
    // Standard output alone stays a pipe, because the reply comes back on it. A helper that reads
    // its input meets the end at once.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setProcessEnvironment(helperEnvironment(settings));
    const ChildLimits limits{static_cast<rlim_t>(settings.cpuSeconds),
                             kHelperSanitized ? 0 : static_cast<rlim_t>(settings.memoryBytes)};
    // The modifier runs between fork and exec, so the limits bind the helper and not this program.
    // The numbers are captured by value.
    process.setChildProcessModifier([limits] { applyLimits(limits); });
    process.start();
    if (!process.waitForStarted(settings.timeoutMilliseconds))
        raiseInvalidPicture(path, QStringLiteral("cannot be shown: the metafile drawing program "
                                                 "\"%1\" does not start.")
                                      .arg(QDir::toNativeSeparators(program)));
    // QProcess collects the output while it waits, so a reply larger than the pipe's buffer does
    // not stall the helper. This wait gets the full timeout again, on top of the one for starting.
    if (!process.waitForFinished(settings.timeoutMilliseconds)) {
        process.kill();
        // Waits without a limit so that the killed child is reaped before the error is thrown.
        process.waitForFinished(-1);
        raiseHelperCrash(path, SIGKILL);
    }
    // Must come before the exit code is read as a HelperStatus: after a crash that number is a
    // signal, not a status.
    if (process.exitStatus() == QProcess::CrashExit) raiseHelperCrash(path, process.exitCode());
    if (process.exitCode() != 0) raiseHelperFailure(path, kind, process.exitCode());

    const auto image = imageFromReply(process.readAllStandardOutput());
    // The limits are checked again on the real image, as the header may have given no size or a
    // different one.
    if (!image || !fitsPictureLimits(image->width(), image->height()))
        raiseInvalidPicture(path, QStringLiteral("is damaged: drawing it gave no picture."));
    return *image;
}

}  // namespace platform
