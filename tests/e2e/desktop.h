// SPDX-License-Identifier: GPL-2.0-or-later
// The X display as a user meets it: windows found by title, real mouse clicks
// and key presses (xdotool, through the XTest extension), and screenshots of
// the whole screen (ImageMagick's import).
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace e2e {

using WindowId = unsigned long;
using Millis = std::chrono::milliseconds;

// Polls `done` every few milliseconds until it holds or `timeout` passes.
bool waitUntil(const std::function<bool()>& done, Millis timeout = Millis(10000));

// Runs a tool and returns its standard output; nullopt when it fails.
std::optional<QString> runTool(const QString& program, const QStringList& arguments);

// Visible windows whose title matches the regular expression (xdotool's syntax).
std::vector<WindowId> visibleWindows(const QString& titlePattern = QString());
// The first visible window with a matching title that is not in `besides`.
std::optional<WindowId> waitForWindow(const QString& titlePattern,
                                      const std::vector<WindowId>& besides = {},
                                      Millis timeout = Millis(10000));
bool waitUntilGone(WindowId window, Millis timeout = Millis(10000));
// The window's place on the screen (no window manager: no frame around it).
QRect geometry(WindowId window);
void moveWindow(WindowId window, QPoint topLeft);

// Real pointer and keyboard input at a point of a window.
void click(WindowId window, QPoint at);
void doubleClick(WindowId window, QPoint at);
// Waits until the window has the keyboard (the X input focus).
bool waitForKeyboard(WindowId window, Millis timeout = Millis(10000));
// The pointer goes into the window first, then the keys go once the window has
// the keyboard. `keys` are xdotool key names, separated by spaces.
void pressKeys(WindowId window, const QString& keys);

// A screenshot of the whole screen, also saved as <shots>/<name>.png.
QImage screenshot(const QString& name);
// The part of a screenshot that shows `rect` (screen coordinates).
QImage cut(const QImage& screen, const QRect& rect);

bool near(QColor a, QColor b, int tolerance = 24);
// Grey, as the windows' grounds are: no picture colour.
bool isGrey(QColor c);
// Dark, as text is.
bool isDark(QColor c);
// Of a strong colour, as the test pictures and the flags are; text and grounds are not.
bool isColourful(QColor c);

// The height of a window's menu bar, read from its screenshot: the rows above
// the first one whose left edge shows a strong colour (a picture).
int menuBarHeight(const QImage& window);

// Runs of consecutive indices in [0, count) for which `hit` holds, allowing
// gaps up to `gap` inside a run: the lines of a menu, the words of a menu bar.
std::vector<std::pair<int, int>> runs(int count, int gap, const std::function<bool(int)>& hit);

// Opens menu `title` (0 = first) of the window's menu bar with a click and
// clicks its entry `entry` (0 = first, separators not counted).
void chooseMenuEntry(WindowId window, int title, int entry);

}  // namespace e2e
