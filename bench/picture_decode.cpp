// SPDX-License-Identifier: GPL-2.0-or-later
// Times the chooser's preview and OK for one picture file: decoded by the confined helper
// (as the program does) against decoded in this process (as it once did), median of runs.
//
// Usage: parquo-bench-picture-decode HELPER FILE [RUNS]
//        parquo-bench-picture-decode --enlarge SOURCE WIDTH HEIGHT OUT
//          (writes SOURCE enlarged as a JPEG, for photos larger than ImageMagick's limits)
//        parquo-bench-picture-decode --first FILE
//          (prints the milliseconds of this process's first preview decode of FILE, after
//          the set-up a helper started ahead does: what a fresh process pays)
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/probe_support.h"
#include "platform/picture/helper/client/helper_client.h"
#include "platform/picture/helper/program/helper_decode.h"
#include "platform/picture/picture_kind.h"
#include "platform/picture/picture_loader.h"
#include "windows/board_geometry.h"
#include "windows/chooser_window.h"

namespace {

// `prepare`, untimed, comes before each run.
double medianMilliseconds(
    int runs, const std::function<void()>& work, const std::function<void()>& prepare = [] {}) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    return bench::median(times);
}

// The whole decode in this process, the file read included: the helper's own code.
QImage decodeHere(const QString& path, QSize bound) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const platform::picture::PictureKind kind = platform::picture::pictureKindOf(bytes);
    return platform::picture::decodeForHelper(kind, bytes, bound).image;
}

// Whether the helper started ahead has got ready and sleeps in recvmsg(), waiting.
bool spareWaits() {
    const pid_t spare = platform::picture::spareHelperProcess();
    QFile call(QStringLiteral("/proc/%1/syscall").arg(spare));
    constexpr QByteArrayView kReceiving = "47 ";  // recvmsg on x86-64
    return spare != 0 && call.open(QIODevice::ReadOnly) && call.readAll().startsWith(kReceiving);
}

// The program idle between two picks: it starts the next helper ahead meanwhile.
void idleUntilTheHelperWaits() {
    QElapsedTimer clock;
    clock.start();
    while (!spareWaits() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The resident memory of the helper waiting ahead, from /proc.
QByteArray spareMemory() {
    QFile status(QStringLiteral("/proc/%1/status").arg(platform::picture::spareHelperProcess()));
    if (!status.open(QIODevice::ReadOnly)) return "none";
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).simplified() + " resident";
    return "unknown";
}

// The median of `runs` fresh processes' first preview decode of `path` (see --first).
double medianOfFreshProcesses(int runs, const QString& path) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first"), path});
        if (!process.waitForFinished()) continue;
        bool ok = false;
        const double time = process.readAllStandardOutput().trimmed().toDouble(&ok);
        if (ok) times.push_back(time);
    }
    return bench::median(times);
}

void forgetKeptPicture(const QString& helper) {
    platform::picture::PictureHelperSettings settings;
    settings.program = helper;
    platform::picture::setPictureHelperSettings(settings);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 6 && QByteArrayView(argv[1]) == "--enlarge") {
        const QImage source(QString::fromLocal8Bit(argv[2]));
        const QImage enlarged = source.convertToFormat(QImage::Format_RGB888)
                                    .scaled(std::atoi(argv[3]), std::atoi(argv[4]),
                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return enlarged.save(QString::fromLocal8Bit(argv[5]), "jpeg", 90) ? 0 : 1;
    }
    if (argc == 3 && QByteArrayView(argv[1]) == "--first") {
        for (const auto kind :
             {platform::picture::PictureKind::Jpeg, platform::picture::PictureKind::Emf})
            platform::picture::prepareDecoding(kind);
        QElapsedTimer clock;
        clock.start();
        decodeHere(QString::fromLocal8Bit(argv[2]), FrmPath::previewDecodeBound());
        std::printf("%.3f\n", static_cast<double>(clock.nsecsElapsed()) / 1e6);
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s HELPER FILE [RUNS]\n", argv[0]);
        return 2;
    }
    const QString helper = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 11;
    for (const auto kind :
         {platform::picture::PictureKind::Jpeg, platform::picture::PictureKind::Emf})
        platform::picture::prepareDecoding(kind);
    // The preview at the size the chooser decodes it to; OK as the board takes pictures on
    // a full HD screen, and at their own size.
    const QSize previewBound = FrmPath::previewDecodeBound();
    const QSize fullHd = board_geometry::pictureBound({QSize(1920, 1050), QSize(10, 30), 25, 90});
    const auto idleWithNothingKept = [&] {
        forgetKeptPicture(helper);
        idleUntilTheHelperWaits();
    };
    forgetKeptPicture(helper);
    const QImage preview = platform::picture::loadPictureFile(path, previewBound);
    decodeHere(path, previewBound);  // warms the decoders and the file cache
    const double herePreview = medianMilliseconds(runs, [&] { decodeHere(path, previewBound); });
    const double helperPreview = medianMilliseconds(
        runs, [&] { platform::picture::loadPictureFile(path, previewBound); }, idleWithNothingKept);
    const double onDemand = medianMilliseconds(runs, [&] {
        forgetKeptPicture(QString());  // another helper setting: no helper waits ahead
        forgetKeptPicture(helper);
        platform::picture::loadPictureFile(path, previewBound);
    });
    const double hereFirst = medianOfFreshProcesses(runs, path);
    std::printf("%s, median of %d runs, milliseconds\n", argv[2], runs);
    std::printf(
        "  preview (%d x %d):  in process %8.1f (first in a fresh process %.1f)   confined "
        "helper %8.1f   (%.2f x)   helper started on demand %8.1f\n",
        preview.width(), preview.height(), herePreview, hereFirst, helperPreview,
        helperPreview / herePreview, onDemand);

    for (const QSize bound : {QSize(), fullHd}) {
        const QImage image = platform::picture::loadPictureFile(path, bound);
        // OK: the clipper's and the viewer's loads, the second taking the first's decode.
        const auto ok = [&] {
            platform::picture::loadPictureFile(path, bound);
            platform::picture::loadPictureFile(path, bound);
        };
        const double hereOk = medianMilliseconds(runs, [&] {
            decodeHere(path, bound);
            decodeHere(path, bound);
        });
        const double helperOkAfterPreview = medianMilliseconds(runs, ok, [&] {
            idleWithNothingKept();
            platform::picture::loadPictureFile(path, previewBound);
            idleUntilTheHelperWaits();  // the player looks at the preview meanwhile
        });
        const double helperOkTyped = medianMilliseconds(runs, ok, idleWithNothingKept);
        std::printf(
            "  OK (%d x %d, %s):  in process %8.1f   confined helper %8.1f after the "
            "preview, %8.1f typed\n",
            image.width(), image.height(),
            bound.isEmpty() ? "its own size" : "fitted to a full HD screen", hereOk / 2,
            helperOkAfterPreview, helperOkTyped);
    }
    idleWithNothingKept();
    std::printf("  helper waiting ahead: %s\n", spareMemory().constData());
    return 0;
}
