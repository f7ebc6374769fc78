// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/desktop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <thread>

namespace e2e {
namespace {

// Works the X display by running command-line tools and reading the pixels of screenshots. Input
// and window queries go through runTool to xdotool, and the pictures come from import. The tools
// do not wait for the program to react, so whatever depends on it is polled with waitUntil at this
// interval. Window geometry and cut use screen coordinates, while clicks take points relative to
// the window. chooseMenuEntry ties the pieces together: it finds titles and entries by their dark
// pixels, clicks them, and recognises the popup as a window that was not there before.
constexpr Millis kPollInterval(20);

// A failed call gives an empty string, which callers take as "no answer yet": geometry then
// returns an empty rectangle, and waitForKeyboard asks again.
QString xdotool(const QStringList& arguments) {
    return runTool(QStringLiteral("xdotool"), arguments).value_or(QString());
}

// No --sync: xdotool 3.2016 then waits 15 s when the pointer is already there. The
// X server takes the move before the click that follows it anyway.
QStringList windowArguments(WindowId window, QPoint at) {
    return {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
            QString::number(at.x()), QString::number(at.y())};
}

}  // namespace

// The condition is tried at least once, even with a zero timeout. The deadline is looked at only
// between tries, so a slow condition, such as one that takes a screenshot, can overrun it.
bool waitUntil(const std::function<bool()>& done, Millis timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

// A tool that cannot start or hangs is recorded as a test failure. A non-zero exit gives nullopt
// without one, because xdotool search also exits that way when no window matches.
std::optional<QString> runTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForStarted(5000)) {
        ADD_FAILURE() << program.toStdString() << " could not be started; is it installed?";
        return std::nullopt;
    }
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        tool.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString()
                      << " did not finish";
        return std::nullopt;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) return std::nullopt;
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

std::vector<WindowId> visibleWindows(const QString& titlePattern) {
    // xdotool fails when nothing matches: that is an empty list.
    const QString out = runTool(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), titlePattern})
                            .value_or(QString());
    std::vector<WindowId> windows;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        windows.push_back(line.trimmed().toULong());
    }
    return windows;
}

// The result of waitUntil is not needed: `found` stays empty when the time runs out.
std::optional<WindowId> waitForWindow(const QString& titlePattern,
                                      const std::vector<WindowId>& besides, Millis timeout) {
    std::optional<WindowId> found;
    waitUntil(
        [&] {
            for (WindowId window : visibleWindows(titlePattern)) {
                if (std::find(besides.begin(), besides.end(), window) != besides.end()) continue;
                if (geometry(window).width() <= 1) continue;  // mapped but not yet sized
                found = window;
                return true;
            }
            return false;
        },
        timeout);
    return found;
}

// Gone means no longer among the visible windows, so a window that is only hidden counts too.
bool waitUntilGone(WindowId window, Millis timeout) {
    return waitUntil(
        [window] {
            const auto shown = visibleWindows();
            return std::find(shown.begin(), shown.end(), window) == shown.end();
        },
        timeout);
}

// Reads KEY=VALUE lines in whatever order they come: moveLeft and moveTop keep the size, setWidth
// and setHeight keep the corner. X=100 and WIDTH=300 give a right() of 399.
QRect geometry(WindowId window) {
    const QString out = xdotool(
        {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window)});
    QRect rect;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        const QString key = line.section('=', 0, 0);
        const int value = line.section('=', 1).toInt();
        if (key == QLatin1String("X")) rect.moveLeft(value);
        if (key == QLatin1String("Y")) rect.moveTop(value);
        if (key == QLatin1String("WIDTH")) rect.setWidth(value);
        if (key == QLatin1String("HEIGHT")) rect.setHeight(value);
    }
    return rect;
}

void moveWindow(WindowId window, QPoint topLeft) {
    // With --sync xdotool returns once the window has moved, so a geometry call that follows sees
    // the new place.
    xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(window),
             QString::number(topLeft.x()), QString::number(topLeft.y())});
}

void click(WindowId window, QPoint at) {
    xdotool(windowArguments(window, at) << QStringLiteral("click") << QStringLiteral("1"));
}

void doubleClick(WindowId window, QPoint at) {
    xdotool(windowArguments(window, at)
            << QStringLiteral("click") << QStringLiteral("--repeat") << QStringLiteral("2")
            << QStringLiteral("--delay") << QStringLiteral("60") << QStringLiteral("1"));
}

bool waitForKeyboard(WindowId window, Millis timeout) {
    const QString id = QString::number(window);
    return waitUntil([&] { return xdotool({QStringLiteral("getwindowfocus")}).trimmed() == id; },
                     timeout);
}

void pressKeys(WindowId window, const QString& keys) {
    const QRect rect = geometry(window);
    xdotool(windowArguments(window, QPoint(rect.width() / 2, rect.height() / 2)));
    // A window just shown takes the focus only once the program has seen it mapped;
    // keys sent before that go to the window that had it.
    if (!waitForKeyboard(window)) {
        ADD_FAILURE() << "window " << window << " did not get the keyboard for "
                      << keys.toStdString();
        return;
    }
    // One xdotool run sends all the keys in order, without waiting for the program to handle one
    // before the next.
    xdotool(QStringList{QStringLiteral("key")} << keys.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

// A repeated name overwrites the earlier file, so after polling the last shot is the one left on
// disk.
QImage screenshot(const QString& name) {
    QDir().mkpath(QStringLiteral(PARQUO_SHOTS));
    const QString path = QStringLiteral(PARQUO_SHOTS "/%1.png").arg(name);
    if (!runTool(QStringLiteral("import"),
                 {QStringLiteral("-window"), QStringLiteral("root"), path})) {
        ADD_FAILURE() << "no screenshot " << path.toStdString();
        return {};
    }
    // One pixel format, whatever kind of PNG was written, lets parts of different shots be
    // compared with ==.
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QImage cut(const QImage& screen, const QRect& rect) {
    return screen.copy(rect);
}

// Each channel is compared by itself: with a tolerance of 24, a red of 100 matches 124 but not
// 125.
bool near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

bool isGrey(QColor c) {
    const int high = std::max({c.red(), c.green(), c.blue()});
    const int low = std::min({c.red(), c.green(), c.blue()});
    return high - low <= 12 && low >= 150;
}

bool isDark(QColor c) {
    // Lightness is the mean of the highest and lowest channel, so pure red, at about 127, is not
    // dark.
    return c.lightness() < 110;
}

bool isColourful(QColor c) {
    return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60;
}

// Looks down column 2 only. 0 means that no strong colour was found or that it starts in the top
// row; callers take it as no menu bar, or no picture painted yet.
int menuBarHeight(const QImage& window) {
    for (int y = 0; y < window.height(); ++y) {
        if (isColourful(window.pixelColor(2, y))) return y;
    }
    return 0;
}

// Both ends of a run are inclusive. Hits at 2, 3 and 6 make one run {2, 6} with a gap of 2, since
// 6 - 3 <= 3, but {2, 3} and {6, 6} with a gap of 1.
std::vector<std::pair<int, int>> runs(int count, int gap, const std::function<bool(int)>& hit) {
    std::vector<std::pair<int, int>> found;
    for (int i = 0; i < count; ++i) {
        if (!hit(i)) continue;
        if (!found.empty() && i - found.back().second <= gap + 1) {
            found.back().second = i;
        } else {
            found.push_back({i, i});
        }
    }
    return found;
}

// The ASSERTs leave only this function, so a caller that must stop after a failure has to check
// for it.
void chooseMenuEntry(WindowId window, int title, int entry) {
    const QRect rect = geometry(window);
    const QImage before = cut(screenshot(QStringLiteral("menu-bar")), rect);
    const int barHeight = menuBarHeight(before);
    ASSERT_GT(barHeight, 0) << "no menu bar found above the client area";
    // Columns with a dark pixel form the titles. Up to five blank columns are bridged as spaces
    // between letters; six or more start a new title.
    const auto titles = runs(before.width(), 5, [&](int x) {
        for (int y = 0; y < barHeight; ++y) {
            if (isDark(before.pixelColor(x, y))) return true;
        }
        return false;
    });
    ASSERT_GT(static_cast<int>(titles.size()), title) << "menu bar titles not found";
    // Taken before the click, so that the popup can be told from windows already on the screen.
    const auto shownBefore = visibleWindows();
    const auto& [left, right] = titles[title];
    click(window, QPoint((left + right) / 2, barHeight / 2));

    const auto popup = waitForWindow(QString(), shownBefore);
    ASSERT_TRUE(popup) << "the menu did not open";
    const QRect popupRect = geometry(*popup);
    // Mapped is not yet drawn: wait for the entries' words.
    QImage menu;
    std::vector<std::pair<int, int>> lines;
    waitUntil([&] {
        menu = cut(screenshot(QStringLiteral("menu-open")), popupRect);
        // Rows with a dark pixel form the entries. The four outer columns on each side are left
        // out, since a dark frame there would join all the rows into one run.
        lines = runs(menu.height(), 3, [&](int y) {
            for (int x = 4; x < menu.width() - 4; ++x) {
                if (isDark(menu.pixelColor(x, y))) return true;
            }
            return false;
        });
        // Entry 2 needs at least three lines; until then the menu is taken as not fully drawn.
        return static_cast<int>(lines.size()) > entry;
    });
    ASSERT_GT(static_cast<int>(lines.size()), entry)
        << "menu entries not found in the menu at " << popupRect.x() << ", " << popupRect.y()
        << " (" << popupRect.width() << " x " << popupRect.height() << ")";
    const auto& [top, bottom] = lines[entry];
    click(*popup, QPoint(menu.width() / 2, (top + bottom) / 2));
    EXPECT_TRUE(waitUntilGone(*popup)) << "the menu stayed open";
}

}  // namespace e2e
