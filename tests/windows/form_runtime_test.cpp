// SPDX-License-Identifier: GPL-2.0-or-later
// The form runtime's contracts, on real widgets.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <chrono>
#include <thread>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/message_box.h"
#include "platform/forms/picture.h"
#include "platform/forms/picture_clip.h"
#include "platform/forms/timer.h"
#include "platform/picture/picture_loader.h"
#include "tests/support/runtime_errors.h"
#include "window_test_support.h"

using platform::ErrorCode;
using platform::Int16;
using platform::RuntimeError;

namespace {

class Window : public platform::forms::Form {
public:
    Window() : Form(platform::forms::BorderStyle::Sizable, 3000, 2000) {}
};

struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// Counts its activations; its Activate raises an error while `failing` is set.
class ActivatedWindow : public Window {
public:
    bool failing = false;
    int activations = 0;
    void Form_Activate() override {
        ++activations;
        if (failing) throw RuntimeError(ErrorCode::Overflow, "Overflow");
    }
    // As the window system tells a window that it has become the active one.
    void activate() {
        QEvent event(QEvent::WindowActivate);
        QApplication::sendEvent(&window(), &event);
    }
};

}  // namespace

TEST(FormRuntime, TwipsReadBackAsWrittenAndPlaceThePixels) {
    Window window;
    platform::forms::PictureBox box(window, {120, 120, 975, 855});
    for (float left = 120; left < 120 + 1215; left += 1) box.setLeft(left);
    EXPECT_EQ(box.Left(), 1334);  // 1214 steps of one twip, none lost between pixels
    EXPECT_EQ(box.widget().x(), 89);
    box.setTop(3341.25f);
    EXPECT_EQ(box.Top(), 3341.25f);
    EXPECT_EQ(box.widget().geometry(), QRect(89, 223, 65, 57));
}

TEST(FormRuntime, TimerDueDuringALongHandlerTicksOnceAfterwards) {
    platform::forms::TimerSchedule timers;
    int ticks = 0;
    platform::forms::Timer timer(timers, 10, true, [&] { ++ticks; });
    std::this_thread::sleep_for(std::chrono::milliseconds(120));  // a handler holding the thread
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
}

TEST(FormRuntime, TimerNeverReentersWhileItsHandlerWaitsInAMessageBox) {
    platform::forms::TimerSchedule timers;
    int depth = 0, deepest = 0, ticks = 0;
    platform::forms::Timer* self = nullptr;
    platform::forms::Timer timer(timers, 5, true, [&] {
        ++ticks;
        deepest = std::max(deepest, ++depth);
        if (ticks == 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // due again meanwhile
            platform::forms::msgBox("waiting", platform::forms::MsgButtons::Ok,
                                    platform::forms::MsgIcon::None, "T");
        }
        if (ticks == 3) self->setEnabled(false);
        --depth;
    });
    self = &timer;
    MessageBoxAnswerer answer;
    EXPECT_TRUE(spinUntil([&] { return !timer.Enabled(); })) << ticks << " ticks";
    spin(50);  // a quiet spell: room for a tick that would still come after the third
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(ticks, 3);
}

// A picture that takes its time to decode: windows repaint meanwhile, but no tick runs in
// the middle of the handler that loads it; the one that fell due comes afterwards, and so
// do keys typed meanwhile, in their order.
TEST(FormRuntime, NoTickRunsWhileAPictureDecodesButPaintingGoesOn) {
    platform::forms::TimerSchedule timers;
    const SleepingPictureHelper slow(300);
    Window window;
    platform::forms::TextBox text(window, {0, 0, 2000, 300});
    window.Show();
    waitUntilPainted(window.client());  // only paints during the decode are counted
    PaintCounter paints;
    window.client().installEventFilter(&paints);
    int ticks = 0;
    platform::forms::Timer timer(timers, 5, true, [&] { ++ticks; });
    QTimer::singleShot(50, [&] {
        window.client().update();
        pressKey(text.widget(), Qt::Key_A, "a");
        pressKey(text.widget(), Qt::Key_B, "b");
    });
    const auto error = [&]() -> std::string {
        try {
            platform::forms::LoadPicture(timers, QStringLiteral(PARQUO_TEST_JPEG));
        } catch (const RuntimeError& e) {
            return e.description();
        }
        return {};
    }();
    EXPECT_NE(error.find("took too long"), std::string::npos) << error;
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(text.Text(), "");
    EXPECT_GE(paints.count, 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    spinUntil([&] { return ticks >= 1; });
    EXPECT_GE(ticks, 1);
    EXPECT_TRUE(spinUntil([&] { return text.Text() == "ab"; })) << text.Text().toStdString();
    timer.setEnabled(false);
    platform::picture::PictureHelperSettings built;
    built.program = QStringLiteral(PARQUO_PICTURE_HELPER);
    platform::picture::setPictureHelperSettings(built);
}

TEST(FormRuntime, ScrollBarChangesOnlyOnANewValue) {
    Window window;
    platform::forms::HScrollBar bar(window, {0, 0, 2775, 375}, 2, 12, 4);
    int changes = 0;
    bar.onChange([&] { ++changes; });
    bar.setValue(4);
    EXPECT_EQ(changes, 0);
    bar.setValue(5);
    EXPECT_EQ(changes, 1);
    static_cast<QScrollBar&>(bar.widget()).triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar.Value().value(), 6);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(errorOf([&] { bar.setValue(13); }), ErrorCode::InvalidCall);
    EXPECT_EQ(errorOf([&] { bar.setValue(1); }), ErrorCode::InvalidCall);
    EXPECT_EQ(bar.Value().value(), 6);
}

TEST(FormRuntime, ControlArrayElementsCopyElementZeroAndLoadOnce) {
    Window window;
    platform::forms::PictureBoxArray views(window, {120, 120, 975, 855});
    std::vector<int> clicked;
    views.onClick([&](Int16 index) { clicked.push_back(index.value()); });
    views(0).setBackColor(Qt::red);
    views.Load(3);
    EXPECT_FALSE(views(3).Visible());
    EXPECT_EQ(views(3).Left(), 120);
    EXPECT_EQ(views(3).Width(), 975);
    EXPECT_EQ(views(3).BackColor(), QColor(Qt::red));
    EXPECT_EQ(errorOf([&] { views.Load(3); }), ErrorCode::ElementAlreadyLoaded);
    EXPECT_EQ(errorOf([&] { views(2); }), ErrorCode::ElementMissing);
    EXPECT_EQ(errorOf([&] { views.Load(-1); }), ErrorCode::SubscriptOutOfRange);

    window.Show();
    views(3).setVisible(true);
    for (int index : {3, 0}) {
        QWidget& view = views(index).widget();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), view.mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5),
                            view.mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
        QApplication::sendEvent(&view, &release);
    }
    EXPECT_EQ(clicked, (std::vector<int>{3, 0}));
}

TEST(FormRuntime, ShowModalWaitsUntilHiddenWhileTimersTick) {
    platform::forms::TimerSchedule timers;
    Window window;
    int ticks = 0;
    platform::forms::Timer timer(timers, 5, true, [&] {
        if (++ticks == 5) window.Hide();
    });
    window.ShowModal();
    EXPECT_EQ(ticks, 5);
    EXPECT_FALSE(window.Visible());
}

TEST(FormRuntime, ErrorInAnEventShowsTheErrorBoxAndGoesOn) {
    Window window;
    platform::forms::CommandButton button(window, {0, 0, 1215, 495}, "Go");
    bool after = false;
    button.onClick([&] {
        platform::Int16 big = 32767;
        big = big + 1;
        after = true;
    });
    MessageBoxAnswerer boxes;
    button.click();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "Error");
    EXPECT_EQ(boxes.seen[0].text, "Overflow");
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(after);
}

// A window manager draws the title beside the window's icon and its own
// buttons: a short text must not leave the box too narrow for its title. The
// buttons show their captions only.
TEST(FormRuntime, MessageBoxesFitTheirTitleAndHavePlainButtons) {
    struct Case {
        QString text, title;
        platform::forms::MsgButtons buttons;
        platform::forms::MsgIcon icon;
    };
    const Case cases[] = {
        {"Overflow", "Error", platform::forms::MsgButtons::Ok, platform::forms::MsgIcon::Critical},
        {"x", "A title much longer than the text of its box", platform::forms::MsgButtons::Ok,
         platform::forms::MsgIcon::None},
        {"?", "Leave the program now?", platform::forms::MsgButtons::YesNo,
         platform::forms::MsgIcon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        MessageBoxAnswerer boxes(c.buttons == platform::forms::MsgButtons::Ok ? QMessageBox::Ok
                                                                              : QMessageBox::No);
        platform::forms::msgBox(c.text, c.buttons, c.icon, c.title);
        ASSERT_EQ(boxes.seen.size(), 1u);
        QFont bold = QApplication::font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // The title, a window icon and three title-bar buttons of a line's height each.
        EXPECT_GE(boxes.seen[0].width, metrics.horizontalAdvance(c.title) + 4 * metrics.height());
        EXPECT_FALSE(boxes.seen[0].buttonIcons);
    }
}

// Clipped pictures share the held picture's pixels where a row can start at any
// column (8 bits a pixel or more), and are copies where it cannot.
TEST(PictureClip, ClipsShareThePixelsInEveryFormat) {
    const QImage pattern = patternImage(100, 60);
    const struct {
        QImage::Format format;
        bool shared;
    } cases[] = {{QImage::Format_RGB32, true},
                 {QImage::Format_RGB888, true},
                 {QImage::Format_Indexed8, true},
                 {QImage::Format_Mono, false}};
    for (const auto& c : cases) {
        const QImage held = pattern.convertToFormat(c.format);
        platform::forms::PictureClip clip;
        clip.setPicture(platform::forms::Picture(held));
        clip.setClipWidth(21);
        clip.setClipHeight(15);
        clip.setClipX(37);
        clip.setClipY(30);
        const QImage piece = clip.Clip().image();
        ASSERT_EQ(piece.size(), QSize(21, 15)) << c.format;
        EXPECT_EQ(piece.constBits() == clip.picture().image().constScanLine(30) +
                                           37 * clip.picture().image().depth() / 8,
                  c.shared)
            << c.format;
        for (int y = 0; y < 15; y += 7)
            for (int x = 0; x < 21; x += 5)
                EXPECT_EQ(piece.pixel(x, y), held.pixel(37 + x, 30 + y)) << c.format;
    }
}

TEST(PictureClip, ClipsCopiesAndAnswersWhenEmpty) {
    platform::forms::PictureClip clip;
    EXPECT_EQ(clip.picture().Handle(), 0);
    EXPECT_EQ(clip.widthPixels().value(), 0);
    EXPECT_TRUE(clip.Clip().isEmpty());

    clip.setPicture(platform::forms::Picture(patternImage(100, 60)));
    EXPECT_NE(clip.picture().Handle(), 0);
    clip.setClipWidth(20);
    clip.setClipHeight(15);
    clip.setClipX(40);
    clip.setClipY(30);
    const platform::forms::Picture piece = clip.Clip();
    EXPECT_EQ(piece.image().size(), QSize(20, 15));
    EXPECT_EQ(piece.image().pixel(0, 0), patternImage(100, 60).pixel(40, 30));
    clip.setPicture(platform::forms::Picture(patternImage(10, 10)));  // later writes leave it alone
    EXPECT_EQ(piece.image().size(), QSize(20, 15));
    clip.setClipWidth(0);
    EXPECT_TRUE(clip.Clip().isEmpty());
}

TEST(FormRuntime, AfterAnErrorInActivateOnlyAnotherFormsActivationRunsItAgain) {
    ActivatedWindow failing, other;
    failing.failing = true;
    MessageBoxAnswerer boxes;
    failing.activate();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "Overflow");
    // However often closing the box hands the activation back, no box comes again.
    failing.activate();
    failing.activate();
    EXPECT_EQ(failing.activations, 1);
    other.activate();
    EXPECT_EQ(other.activations, 1);
    failing.activate();
    EXPECT_EQ(failing.activations, 2);
    EXPECT_EQ(boxes.seen.size(), 2u);
    failing.failing = false;  // without an error every activation runs Activate
    other.activate();
    failing.activate();
    failing.activate();
    EXPECT_EQ(failing.activations, 4);
    EXPECT_EQ(boxes.seen.size(), 2u);
}

// Ticks come on time but never early: no two closer than the interval, also after a
// tick that ran late because a handler held the thread.
TEST(FormRuntime, TimerTicksAreNeverNearerThanTheInterval) {
    platform::forms::TimerSchedule timers;
    using Clock = std::chrono::steady_clock;
    constexpr auto kInterval = std::chrono::milliseconds(50);
    std::vector<Clock::time_point> ticks;
    platform::forms::Timer timer(timers, static_cast<int>(kInterval.count()), true, [&] {
        ticks.push_back(Clock::now());
        // The third tick's handler is slow: the fourth falls due meanwhile.
        if (ticks.size() == 3) std::this_thread::sleep_for(kInterval + kInterval / 2);
    });
    ASSERT_TRUE(spinUntil([&] { return ticks.size() >= 8; }));
    timer.setEnabled(false);
    // The handler reads the clock a moment after its tick restarted the timer; on a busy
    // machine that moment varies, so a gap may look shorter by that much (coarse timers
    // undercut by several milliseconds).
    constexpr auto kClockReadJitter = std::chrono::milliseconds(1);
    for (size_t i = 1; i < ticks.size(); ++i) {
        const auto gap =
            std::chrono::duration_cast<std::chrono::microseconds>(ticks[i] - ticks[i - 1]);
        EXPECT_GE(gap, kInterval - kClockReadJitter)
            << "tick " << i << " came " << gap.count() << " us after the one before";
    }
}
