// SPDX-License-Identifier: GPL-2.0-or-later
// Chooser benchmark: runs the picture chooser in this process on the X display it is
// given and measures what reaches the screen, and when.
//
//   parquo-bench-chooser-probe listing FOLDER...   (each FOLDER full of picture names)
//   parquo-bench-chooser-probe keys PHOTOS HELPER  (PHOTOS: 16 phone-sized photos)
//
// listing  the chooser's creation, then opening each folder until its file list is
//          painted, against `ls -1` of the same folder; the resident memory the listing
//          adds, and how long the list takes to show the next page when scrolled;
// keys     15 Down presses in the file list at key-repeat rate (one each 33 ms, sent
//          through the X server): how long the preview still changes after the last
//          key, against the same after a single Down (one preview).
//
// Each figure is printed with its target and PASS or FAIL.
#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "bench/probe_support.h"
#include "platform/forms/icons.h"
#include "platform/picture/picture_loader.h"
#include "windows/chooser_window.h"
#include "windows/program_windows.h"

extern char** environ;

namespace {

using namespace bench;

constexpr int kRuns = 5;
constexpr auto kKeyRepeat = std::chrono::milliseconds(33);  // 30 keys a second
constexpr int kDownPresses = 15;

double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * sysconf(_SC_PAGESIZE) / (1 << 20) : 0;
}

QAbstractItemView& fileList(FrmPath& chooser) {
    return static_cast<QAbstractItemView&>(chooser.File1.widget());
}

// Runs `inDialog` while the chooser is shown, then closes it.
void withChooserShown(FrmPath& chooser, const std::function<void()>& inDialog) {
    QTimer::singleShot(0, [&] {
        chooser.window().activateWindow();
        spin(300);
        inDialog();
        chooser.cmdCancel_Click();
    });
    chooser.ShowModal();
}

double lsMilliseconds(const QString& folder) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QProcess ls;
        ls.setStandardOutputFile(QProcess::nullDevice());
        const auto began = Clock::now();
        ls.start(QStringLiteral("ls"), {QStringLiteral("-1"), folder});
        ls.waitForFinished();
        times.push_back(msSince(began));
    }
    return median(times);
}

// Counted without building a list, which would leave memory behind for the listing to reuse.
int regularFiles(const QString& folder) {
    int count = 0;
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr) return 0;
    while (const dirent* entry = readdir(dir)) count += entry->d_type == DT_REG ? 1 : 0;
    closedir(dir);
    return count;
}

void listing(const QString& folder) {
    const int names = regularFiles(folder);
    std::printf("Chooser on a folder of %d files\n", names);
    const double ls = lsMilliseconds(folder);
    const QTemporaryDir empty;
    std::vector<double> creations, listings, pages;
    double growth = 0;
    for (int run = 0; run < kRuns; ++run) {
        Forms forms;
        const auto created = Clock::now();
        FrmPath& chooser = forms.frmPath();
        creations.push_back(msSince(created));
        withChooserShown(chooser, [&] {
            chooser.Dir1.setPath(empty.path());
            QAbstractItemView& files = fileList(chooser);
            bench::Watch watch;
            watch.watch(*files.viewport());
            spin(50);
            watch.clear();
            const double before = residentMegabytes();
            const auto began = Clock::now();
            chooser.Dir1.setPath(folder);
            // On screen once the viewport is painted with the items laid out.
            while (watch.paints.empty() || files.verticalScrollBar()->maximum() == 0)
                QCoreApplication::processEvents();
            listings.push_back(msSince(began));
            if (run == 0) growth = residentMegabytes() - before;
            if (files.model()->rowCount() != names)
                std::printf("  (the list holds %d names)\n", files.model()->rowCount());
            QScrollBar& bar = *files.verticalScrollBar();
            for (int page = 0; page < 20; ++page) {
                watch.clear();
                const auto scrolled = Clock::now();
                bar.setValue(bar.value() + bar.pageStep());
                while (watch.paints.empty()) QCoreApplication::processEvents();
                pages.push_back(msSince(scrolled));
            }
        });
    }
    std::printf("  ls -1 of the same folder: %.1f ms\n", ls);
    verdict("chooser created at start-up", median(creations), "ms", 0, 5);
    verdict("opening the folder, until painted", median(listings), "ms", 0, 1e9);
    verdict("opening the folder / ls -1", median(listings) / ls, "x", 0, 2);
    verdict("resident memory the listing adds", growth, "MB", -1e9, 15);
    verdict("next page painted after scrolling", median(pages), "ms", 0, 16.7);
}

// Runs `xdotool key Down` and waits for it: the key is then at the X server.
void pressDown() {
    const char* argv[] = {"xdotool", "key", "Down", nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return;
    int status = 0;
    waitpid(pid, &status, 0);
}

double sinceKey(Clock::time_point when, Clock::time_point key) {
    return std::chrono::duration<double, std::milli>(when - key).count();
}

// From the first file, previewed, `presses` Down presses at key-repeat rate: how long
// after the last one the preview still changes. CHOOSER_TRACE=1 prints the timeline.
double lagAfterDowns(FrmPath& chooser, int presses) {
    QAbstractItemView& files = fileList(chooser);
    chooser.File1.setListIndex(0);
    chooser.File1_Click();
    spin(200);
    bench::Watch watch;
    watch.watch(chooser.Image1.widget());
    std::atomic<bool> sent{false};
    std::vector<Clock::time_point> keys;
    std::thread keyboard([&] {
        const auto start = Clock::now();
        for (int k = 0; k < presses; ++k) {
            std::this_thread::sleep_until(start + k * kKeyRepeat);
            pressDown();
            keys.push_back(Clock::now());
        }
        sent = true;
    });
    while (!sent) spin(5);
    keyboard.join();
    spin(3000);  // longer than any decode
    const Clock::time_point last = keys.back();
    Clock::time_point settled = last;
    for (const auto& paint : watch.paints) settled = std::max(settled, paint.when);
    if (qEnvironmentVariableIsSet("CHOOSER_TRACE")) {
        std::printf("  paints:");
        for (const auto& paint : watch.paints) std::printf(" %.0f", sinceKey(paint.when, last));
        std::printf("  keys:");
        for (const auto& key : keys) std::printf(" %.0f", sinceKey(key, last));
        std::printf("\n");
    }
    if (files.currentIndex().row() != presses || chooser.txtPath.Text().isEmpty())
        std::printf("  (ended on row %d)\n", files.currentIndex().row());
    return sinceKey(settled, last);
}

void keys(const QString& photos, const QString& helper) {
    auto settings = platform::picture::pictureHelperSettings();
    settings.program = helper;
    platform::picture::setPictureHelperSettings(settings);
    std::printf("Down presses in the file list, one each 33 ms, over phone photos\n");
    Forms forms;
    FrmPath& chooser = forms.frmPath();
    std::vector<double> ones, lags;
    withChooserShown(chooser, [&] {
        chooser.Dir1.setPath(photos);
        fileList(chooser).setFocus();
        for (int run = 0; run < kRuns; ++run) {
            ones.push_back(lagAfterDowns(chooser, 1));
            lags.push_back(lagAfterDowns(chooser, kDownPresses));
        }
    });
    verdict("preview settled after one Down (one preview)", median(ones), "ms", 0, 1e9);
    verdict("preview settled after the last of 15", median(lags), "ms", 0, 1e9);
    verdict("15 Down presses / one", median(lags) / median(ones), "x", 0, 1.2);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setFont(platform::forms::sansSerifFont(8));
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (what == QLatin1String("listing")) {
        for (int k = 2; k < argc; ++k) listing(QString::fromLocal8Bit(argv[k]));
    } else if (what == QLatin1String("keys") && argc == 4) {
        keys(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    } else {
        std::fprintf(stderr, "usage: %s listing FOLDER... | keys PHOTOS HELPER\n", argv[0]);
        return 2;
    }
    std::fflush(stdout);
    std::_Exit(0);  // as the program ends: no window's Unload runs
}
