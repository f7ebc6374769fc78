// SPDX-License-Identifier: GPL-2.0-or-later
// What reaches the screen while a tile or a flag moves: paints are counted, not
// timed. Each test switches pacing on for itself, with the windows shown.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <set>
#include <vector>

#include "platform/forms/pacing.h"
#include "platform/forms/timer.h"
#include "window_test_support.h"
#include "windows/about_window.h"
#include "windows/main_window.h"
#include "windows/viewer_window.h"

namespace {

// At 60 Hz (what a screen without a rate is taken to have) a motion spans
// this many frames; skipped frames only make fewer paints.
constexpr int kMostFramesPerMotion = 8;

class Paced {
public:
    explicit Paced(TestProgram& program) : timers_(program.forms.timers) { timers_.setPaced(true); }
    ~Paced() { timers_.setPaced(false); }

private:
    platform::forms::TimerSchedule& timers_;
};

// Records each paint of the watched widgets, in order, with the widget's place
// and, for labels, what the label said.
class PaintLog : public QObject {
public:
    struct Paint {
        const QObject* widget;
        QPoint at;
    };
    std::vector<Paint> paints;
    std::function<void(const QObject*)> onPaint;

    void watch(QWidget& widget) { widget.installEventFilter(this); }
    int count(const QWidget& widget) const {
        int n = 0;
        for (const Paint& p : paints) n += p.widget == &widget;
        return n;
    }
    std::set<int> placesOf(const QWidget& widget) const {
        std::set<int> places;
        for (const Paint& p : paints) {
            if (p.widget == &widget) places.insert(p.at.x() * 100000 + p.at.y());
        }
        return places;
    }

protected:
    bool eventFilter(QObject* target, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            paints.push_back({target, static_cast<QWidget*>(target)->pos()});
            if (onPaint) onPaint(target);
        }
        return false;
    }
};

struct ShownBoard {
    QImage picture = patternImage(400, 300);
    TestProgram program{&picture};
    FrmMain& main = program.main();
    ShownBoard() {
        activate(main);
        waitUntilPainted(main.window());  // the log starts on a board already drawn
    }
};

}  // namespace

TEST(Motion, SlideIsDrawnOnAFewFramesAndEndsDrawnInPlace) {
    ShownBoard board;
    QWidget& view = board.program.tile(18).widget();
    PaintLog log;
    log.watch(view);
    const Paced paced(board.program);
    board.main.Picture1_Click(18);  // 81 pixels to the right
    EXPECT_EQ(board.program.tile(18).Left(), 4860);
    const int paints = log.count(view);
    EXPECT_GE(paints, 1);
    EXPECT_LE(paints, kMostFramesPerMotion);
    ASSERT_FALSE(log.paints.empty());
    EXPECT_EQ(log.paints.back().at, view.pos());  // drawn where it stopped
    // A slide of another length is drawn on no more frames.
    PaintLog back;
    back.watch(view);
    board.main.Picture1_Click(18);
    EXPECT_LE(back.count(view), kMostFramesPerMotion);
}

TEST(Motion, SlideInAShuffleTickEndsWithinTheTick) {
    ShownBoard board;
    PaintLog log;
    for (int i = 0; i < 20; ++i) log.watch(board.program.tile(i).widget());
    const Paced paced(board.program);
    board.program.random.tiles = {18};
    board.main.mnuFileShuffle_Click();
    board.main.Timer2.fire();  // a 50 ms tick: two frames at 60 Hz, no more
    EXPECT_EQ(board.program.tile(18).Left(), 4860);
    EXPECT_GE(log.count(board.program.tile(18).widget()), 1);
    EXPECT_LE(log.count(board.program.tile(18).widget()), 3);
    board.main.Timer2.setEnabled(false);
}

TEST(Motion, LayoutPlacesEveryTileWithoutDrawingUntilTheLoopPaints) {
    ShownBoard board;
    FrmMain& main = board.main;
    for (int tile : {18, 13, 12, 17}) main.Picture1_Click(tile);  // tiles off home
    waitUntilPainted(main.window());  // their paints are done before the log starts
    PaintLog log;
    log.watch(main.client());
    for (int i = 0; i < 20; ++i) log.watch(board.program.tile(i).widget());
    const Paced paced(board.program);
    main.mnuFileView_Click();  // Quick Solve: a layout with no slide
    EXPECT_TRUE(log.paints.empty()) << log.paints.size() << " paints during the layout";
    waitFor([&] { return log.count(main.client()) >= 1; }, "the loop's paint of the board");
    EXPECT_EQ(board.program.tile(18).Left(), 3645);  // home again
}

TEST(Motion, CounterLabelsAreDrawnWithTheNewCountsWhileTheTileMoves) {
    ShownBoard board;
    FrmView& viewer = board.program.view();
    board.main.mnuFileViewPic_Click();
    waitUntilActive(viewer);
    QWidget& view = board.program.tile(18).widget();
    QWidget& label = viewer.lblmoves.widget();
    PaintLog log;
    log.watch(view);
    log.watch(label);
    std::vector<QString> labelAsPainted;
    log.onPaint = [&](const QObject* target) {
        if (target == &label) labelAsPainted.push_back(viewer.lblmoves.Caption());
    };
    const Paced paced(board.program);
    board.main.Picture1_Click(18);
    // Before the tile's last frame the label has been drawn saying 1.
    size_t lastTilePaint = 0;
    for (size_t i = 0; i < log.paints.size(); ++i) {
        if (log.paints[i].widget == &view) lastTilePaint = i;
    }
    size_t firstLabelPaint = log.paints.size();
    for (size_t i = 0; i < log.paints.size() && firstLabelPaint == log.paints.size(); ++i) {
        if (log.paints[i].widget == &label) firstLabelPaint = i;
    }
    ASSERT_LT(firstLabelPaint, log.paints.size()) << "the label was not drawn during the slide";
    EXPECT_LT(firstLabelPaint, lastTilePaint);
    ASSERT_FALSE(labelAsPainted.empty());
    EXPECT_EQ(labelAsPainted.front(), "Total Moves: 1");
}

TEST(Motion, AboutBoxRedrawsOnlyTheMovingFlag) {
    TestProgram program{nullptr};
    FrmAbout& about = program.forms.frmAbout();
    about.Timer1.setInterval(3600000);  // only the test's own ticks
    activate(about);
    waitUntilPainted(about.window());
    PaintLog log;
    log.watch(about.Label1.widget());
    log.watch(about.Label3.widget());
    log.watch(about.cmdOK.widget());
    for (short k = 0; k < 9; ++k) log.watch(about.Picture1(k).widget());
    const Paced paced(program);
    about.Timer1.fire();  // phase 1: flag 5 moves down one row
    EXPECT_EQ(about.Picture1(5).Top(), 1320);
    const int flag = log.count(about.Picture1(5).widget());
    EXPECT_GE(flag, 1);
    EXPECT_LE(flag, kMostFramesPerMotion);
    EXPECT_EQ(log.count(about.Label1.widget()), 0);
    EXPECT_EQ(log.count(about.Label3.widget()), 0);
    EXPECT_EQ(log.count(about.cmdOK.widget()), 0);
    for (short k : {0, 1, 2, 3, 6, 7, 8}) EXPECT_EQ(log.count(about.Picture1(k).widget()), 0) << k;
}

TEST(Motion, HiddenWindowIsNeverPaced) {
    QImage picture = patternImage(400, 300);
    TestProgram program{&picture};  // the main window is not shown
    PaintLog log;
    log.watch(program.tile(18).widget());
    const Paced paced(program);
    program.main().Picture1_Click(18);
    EXPECT_EQ(program.tile(18).Left(), 4860);
    EXPECT_TRUE(log.paints.empty());
}

// A slide, paced on the screen, draws and waits but hands no other event a turn: a key
// and a queued call posted before the click run only once the click has returned.
TEST(Motion, NothingPostedBeforeAPacedSlideRunsDuringIt) {
    ShownBoard board;
    FrmMain& main = board.main;
    bool called = false;
    QCoreApplication::postEvent(&main.window(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QMetaObject::invokeMethod(
        &main.window(), [&] { called = true; }, Qt::QueuedConnection);
    {
        const Paced paced(board.program);
        main.Picture1_Click(18);  // the gap to (4, 4), over several display frames
    }
    EXPECT_FALSE(called) << "a queued call ran during the slide";
    EXPECT_EQ(main.board.MoveCount().value(), 1) << "a key slid a tile during the slide";
    EXPECT_TRUE(spinUntil([&] { return called && main.board.MoveCount() == 2; }));
    EXPECT_EQ(main.board.MoveStack(1).value(), 13);  // then Down slid the tile above the gap
}
