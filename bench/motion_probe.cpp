// SPDX-License-Identifier: GPL-2.0-or-later
// Motion benchmark: runs the program's windows in this process on the X display
// it is given and measures what reaches the screen, and when.
//
//   parquo-bench-motion-probe [slides|shuffle|layout|about|all] [shuffle tick cap]
//
// slides   a player's slide of 50, 200 and 600 pixels: duration, paints of the
//          moving tile, distinct positions shown, the most repaints in one
//          display frame and the first step against the mean step (a jump at
//          the start); MOTION_TRACE=1 prints when and where each paint was;
// shuffle  Shuffle, then Solve, on 12 x 10 with small and with large tiles;
// layout   a new 12 x 10 layout (Choose Picture, another width, Cancel): when
//          the new board is on screen and how often the board is drawn;
// about    the About box: paints per move, what else is repainted, CPU while open.
//
// Each figure is printed with its target and PASS or FAIL. The shuffle tick cap
// stops Shuffle after that many ticks (0: run to the end, a few minutes).
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "bench/probe_support.h"
#include "platform/forms/controls.h"
#include "platform/forms/icons.h"
#include "windows/about_window.h"
#include "windows/chooser_window.h"
#include "windows/main_window.h"
#include "windows/program_windows.h"
#include "windows/viewer_window.h"

namespace {

using namespace bench;

// The same series of tiles on every run, so small and large tiles shuffle alike.
class FixedRandom : public platform::RandomSource {
public:
    void seedFromClock() override { engine_.seed(20030401); }
    float next() override { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_); }

private:
    std::mt19937 engine_{20030401};
};

QImage gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = qRgb(x * 255 / width, y * 255 / height, 128);
    }
    return image;
}

struct Program {
    Forms forms;
    FrmMain& main;
    Program() : main(forms.frmMain()) {
        forms.random = std::make_unique<FixedRandom>();
        main.Show();
        spin(300);
    }
    // Loads the picture as the chooser's OK does and lays the board out.
    void load(const QImage& picture, int columns, int rows) {
        main.PictureClip1.setPicture(platform::forms::Picture(picture));
        forms.frmView().Image1.setPicture(platform::forms::Picture(picture));
        forms.frmPath().scrWidth.setValue(columns);
        forms.frmPath().scrHeight.setValue(rows);
        main.board.First = platform::kTrue;
        main.Form_Load();
        main.sizeToPicture();
        spin(300);
    }
};

// --- Slides -------------------------------------------------------------------

void slides(Program& program) {
    double hz = QGuiApplication::primaryScreen()->refreshRate();
    if (!(hz >= 1)) hz = 60;
    const auto framePeriod =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / hz));
    std::printf("Slides (a player's click; 5 x 4 board, horizontal slides)\n");
    for (const int pitch : {50, 200, 600}) {
        const int cell = pitch - 1;
        program.load(gradient(cell * 5, std::min(cell * 7 / 10, 420) * 4), 5, 4);
        FrmMain& main = program.main;
        const platform::Int16 tile = 19;  // slid out into the outside slot
        QWidget& view = main.Picture1(tile).widget();
        Watch watch;
        watch.watch(view);
        watch.watch(main.client());  // each repaint of the moving area starts there
        std::vector<double> durations, paints, positions, perFrame, jumps;
        for (int run = 0; run < 9; ++run) {
            watch.clear();
            const QPoint start = view.pos();
            const auto began = Clock::now();
            main.Picture1_Click(tile);
            const auto ended = Clock::now();
            durations.push_back(msSince(began));
            spin(40);  // what the click changed besides (the solved notice) is drawn now
            std::vector<int> shown;       // distances from the start, as painted
            std::map<long, int> inFrame;  // repaints in each display frame of the slide
            for (const Watch::Paint& paint : watch.paints) {
                if (paint.widget == &main.client()) {
                    if (paint.when <= ended) {
                        ++inFrame[static_cast<long>((paint.when - began) / framePeriod)];
                    }
                    continue;
                }
                const int d = std::abs(paint.at.x() - start.x());
                if (d != 0 && (shown.empty() || shown.back() != d)) shown.push_back(d);
            }
            int most = 0;
            for (const auto& [frame, count] : inFrame) most = std::max(most, count);
            if (qEnvironmentVariableIsSet("MOTION_TRACE")) {  // when and where each paint was
                for (const Watch::Paint& paint : watch.paints) {
                    std::printf(
                        paint.widget == &view ? " %.1f ms@%d" : " (board %.1f ms)",
                        std::chrono::duration<double, std::milli>(paint.when - began).count(),
                        paint.at.x());
                }
                std::printf("\n");
            }
            paints.push_back(watch.paintsOf(view));
            positions.push_back(static_cast<double>(shown.size()));
            perFrame.push_back(most);
            const double mean =
                shown.empty() ? 1 : static_cast<double>(shown.back()) / shown.size();
            jumps.push_back(shown.empty() ? 0 : shown.front() / mean);
        }
        std::printf(" %d px (median of %zu):\n", pitch, durations.size());
        verdict("slide duration", median(durations), "ms", 100, 150);
        verdict("paints of the moving tile", median(paints), "", 6, 9);
        verdict("distinct positions shown", median(positions), "", 6, 1e9);
        verdict("most repaints in one display frame (worst run)",
                *std::max_element(perFrame.begin(), perFrame.end()), "", 0, 1);
        verdict("first step / mean step (1 = no jump)", median(jumps), "", 0, 1.5);
    }
}

// --- Shuffle and Solve ------------------------------------------------------------

struct RunTimes {
    double shuffle = 0, solve = 0;
    int shuffleTicks = 0, solveTicks = 0;
};

RunTimes shuffleAndSolve(Program& program, const QImage& picture, int cap) {
    program.load(picture, 12, 10);
    FrmMain& main = program.main;
    RunTimes times;
    const auto moves = [&] { return main.board.MoveCount().value(); };
    auto began = Clock::now();
    main.mnuFileShuffle_Click();
    int lastR = 0;
    while (main.Timer2.Enabled()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (main.board.MoveR.value() != lastR) {
            lastR = main.board.MoveR.value();
            ++times.shuffleTicks;
            if (cap > 0 && times.shuffleTicks >= cap) main.Timer2.setEnabled(false);
        }
    }
    times.shuffle = msSince(began);
    spin(100);
    began = Clock::now();
    const int history = moves();
    main.mnuFileSolve_Click();
    while (main.Timer1.Enabled()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    times.solve = msSince(began);
    times.solveTicks = history;
    spin(100);
    return times;
}

void shuffle(Program& program, int cap) {
    std::printf("Shuffle and Solve on 12 x 10 (the same random series for both pictures%s)\n",
                cap > 0 ? ", shuffle stopped after the tick cap" : "");
    const RunTimes small = shuffleAndSolve(program, gradient(480, 360), cap);
    const RunTimes large = shuffleAndSolve(program, gradient(3000, 2100), cap);
    for (const auto& [name, t] : {std::pair{"40 x 36 tiles (480 x 360)", small},
                                  std::pair{"250 x 210 tiles (3000 x 2100)", large}}) {
        std::printf(
            "  %-30s Shuffle %8.1f s (%d ticks, %.1f ms each)  Solve %7.1f s (%d ticks, "
            "%.1f ms each)\n",
            name, t.shuffle / 1000, t.shuffleTicks, t.shuffle / t.shuffleTicks, t.solve / 1000,
            t.solveTicks, t.solve / std::max(1, t.solveTicks));
    }
    verdict("Shuffle, large tiles / small tiles", large.shuffle / small.shuffle, "x", 0, 1.1);
    verdict("Solve, large tiles / small tiles", large.solve / small.solve, "x", 0, 1.1);
    verdict("Shuffle tick, large tiles (interval 50)", large.shuffle / large.shuffleTicks, "ms", 0,
            55);
    verdict("Solve tick, large tiles (interval 50)", large.solve / std::max(1, large.solveTicks),
            "ms", 0, 55);
}

// --- Layout -----------------------------------------------------------------------

void layout(Program& program) {
    std::printf("Layout of 12 x 10 after 11 x 10 (Choose Picture, 12 columns, Cancel)\n");
    program.load(gradient(480, 360), 12, 10);
    FrmMain& main = program.main;
    Watch watch;
    watch.watch(main.client());
    std::vector<double> handler, onScreen, drawn;
    for (int run = 0; run < 8; ++run) {
        const int columns = run % 2 ? 12 : 11;
        const platform::Int16 last = 108;  // in row 10 on both boards, in another column
        QWidget& view = main.Picture1(last).widget();
        watch.watch(view);
        watch.clear();
        QTimer::singleShot(0, [&] {
            program.forms.frmPath().scrWidth.setValue(columns);
            program.forms.frmPath().cmdCancel_Click();
        });
        const auto began = Clock::now();
        main.mnuFileChoose_Click();
        handler.push_back(msSince(began));
        drawn.push_back(watch.paintsOf(main.client()));
        // The board is on screen when that tile is painted in its new place.
        double seen = -1;
        for (const Watch::Paint& paint : watch.paints) {
            if (paint.widget == &view && paint.at == view.pos()) {
                seen = std::chrono::duration<double, std::milli>(paint.when - began).count();
                break;
            }
        }
        onScreen.push_back(seen);
        view.removeEventFilter(&watch);
        spin(100);
    }
    verdict("new board on screen after", median(onScreen), "ms", 0, 60);
    verdict("Choose > Cancel handler (with the slide-out)", median(handler), "ms", 0, 250);
    verdict("board drawn during it (with the slide-out)", median(drawn), "", 1, 10);
}

// --- About box --------------------------------------------------------------------

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void about(Program& program) {
    std::printf("About box (10 moves)\n");
    FrmAbout& box = program.forms.frmAbout();
    box.Show();
    spin(600);
    Watch watch;
    watch.watch(box.client());
    watch.watch(box.Label1.widget());
    watch.watch(box.cmdOK.widget());
    for (short k = 0; k < 9; ++k) watch.watch(box.Picture1(k).widget());
    std::vector<double> moving, others, drawn, durations;
    const double cpuBefore = cpuSeconds();
    const auto began = Clock::now();
    for (int move = 0; move < 10; ++move) {
        watch.clear();
        const auto start = Clock::now();
        box.Timer1.fire();
        durations.push_back(msSince(start));
        spin(20);
        int ofMoving = 0;
        for (short k = 0; k < 9; ++k)
            ofMoving = std::max(ofMoving, watch.paintsOf(box.Picture1(k).widget()));
        moving.push_back(ofMoving);
        others.push_back(watch.paintsOf(box.Label1.widget()) + watch.paintsOf(box.cmdOK.widget()));
        drawn.push_back(watch.paintsOf(box.client()));
    }
    const double busy = (cpuSeconds() - cpuBefore) / (msSince(began) / 1000);
    verdict("paints of the moving flag per move", median(moving), "", 1, 9);
    verdict("window area drawn per move", median(drawn), "", 1, 9);
    verdict("paints of the title and OK per move", median(others), "", 0, 0);
    verdict("move duration", median(durations), "ms", 0, 150);
    std::printf("  CPU while moving back to back: %.0f %%\n", busy * 100);
    watch.clear();
    const double idleBefore = cpuSeconds();
    spin(5000);
    std::printf("  CPU over 5 s with the box open (10 ticks): %.1f %%\n",
                (cpuSeconds() - idleBefore) / 5 * 100);
    box.Hide();
    spin(100);
}

}  // namespace

int main(int argc, char* argv[]) {
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("all");
    const int cap = argc > 2 ? std::atoi(argv[2]) : 0;
    QApplication app(argc, argv);
    QApplication::setFont(platform::forms::designFont());
    const QScreen* screen = QGuiApplication::primaryScreen();
    std::printf("screen %dx%d, refresh rate reported %.1f Hz\n", screen->size().width(),
                screen->size().height(), screen->refreshRate());
    Program program;
    if (what == "slides" || what == "all") slides(program);
    if (what == "layout" || what == "all") layout(program);
    if (what == "about" || what == "all") about(program);
    if (what == "shuffle" || what == "all") shuffle(program, cap);
    std::fflush(stdout);
    std::_Exit(0);  // as the program ends: no window's Unload runs
}
