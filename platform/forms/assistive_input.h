// SPDX-License-Identifier: GPL-2.0-or-later
// Input from assistive tools, such as a screen reader's actions over the accessibility
// bus, is held as the mouse and the keys are: while a picture decodes it waits, and runs
// in order once the decode is done; while a modal window is up, what it would do to
// another window is refused. Reading what the windows show is never held.
#pragma once

#include <QString>
#include <functional>

class QAccessibleInterface;

namespace platform::forms {

// While one lives (a picture decoding), assistive input waits.
class InputHold {
public:
    InputHold();
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    static bool active();
    // Runs `work` at once when no hold lives, else once the last one has gone, after
    // the work that waited before it.
    static void afterwards(std::function<void()> work);
};

// What becomes of a request to the accessibility bus's object at `path`.
enum class Admission { Now, Later, Refused };
Admission admit(const QString& interface, const QString& member, const QString& path);

// Serves a request that acts (not one that only reads) as the mouse's click would be:
// by `serve` now, or once the decode is done, or never (`refuse`) when, by then, a
// modal window is up and the object is not in it.
void holdLikeInput(const QString& interface, const QString& member, const QString& path,
                   std::function<void()> serve, std::function<void()> refuse);

// The accessibility bus's path of the object that `face` describes.
QString accessiblePath(QAccessibleInterface* face);

// Puts the hold in front of the accessibility bridge as soon as it serves the bus.
// Called once, by the program, after the application is made.
void holdAssistiveInput();

}  // namespace platform::forms
