// SPDX-License-Identifier: GPL-2.0-or-later
#include "windows/about_window.h"

#include <QApplication>
#include <QPalette>
#include <array>

#include "platform/forms/icons.h"
#include "platform/forms/keyboard.h"
#include "platform/forms/pacing.h"

namespace {

// Builds the About box and runs its animation. The constructor turns each kFlags entry into one
// element of Picture1, with the table index as the element index, and Form_Load resets the phase
// and starts the timer. Each tick then advances Phase_ and plays one entry of kMoves, sliding a
// single picture into the empty cell of the block. The moves name elements by index and assume
// their design places, so the two tables must be changed together.
struct Flag {
    const char* resource;
    const char* name;
    float left;
    float top;
};

// Elements 0..7 fill a three-by-three block whose bottom-right cell is empty;
// element 8 stands apart, below the date.
constexpr std::array<Flag, 9> kFlags{{
    {":/assets/parquo.ico", QT_TRANSLATE_NOOP("FrmAbout", "Parquo flag"), 2640, 120},
    {":/assets/flags/us.ico", QT_TRANSLATE_NOOP("FrmAbout", "Flag of the United States"), 3360,
     120},
    {":/assets/flags/gb.ico", QT_TRANSLATE_NOOP("FrmAbout", "Flag of the United Kingdom"), 4080,
     120},
    {":/assets/flags/au.ico", QT_TRANSLATE_NOOP("FrmAbout", "Flag of Australia"), 2640, 720},
    {":/assets/flags/jp.ico", QT_TRANSLATE_NOOP("FrmAbout", "Flag of Japan"), 3360, 720},
    {":/assets/flags/ca.ico", QT_TRANSLATE_NOOP("FrmAbout", "Flag of Canada"), 4080, 720},
    {":/assets/flags/it.ico", QT_TRANSLATE_NOOP("FrmAbout", "Flag of Italy"), 2640, 1320},
    {":/assets/flags/de.ico", QT_TRANSLATE_NOOP("FrmAbout", "Flag of Germany"), 3360, 1320},
    {":/assets/parquo.ico", QT_TRANSLATE_NOOP("FrmAbout", "Parquo flag"), 120, 1440},
}};

// One slide of one picture: the sign is +1 for down or right and -1 for up or left. The order of
// the moves matters, since each enters the cell that the one before it left: phase 1 takes element
// 5 down into the empty corner, and phase 2 takes element 4 right into the cell that 5 has left.
struct Move {
    short element;
    bool vertical;
    short sign;
};

// One move per phase: phases 11..20 undo phases 10..1, so after every cycle
// each picture stands at its design place.
constexpr std::array<Move, 20> kMoves{{
    {5, true, +1},  {4, false, +1}, {1, true, +1}, {0, false, +1}, {3, true, -1},
    {6, true, -1},  {7, false, -1}, {1, true, +1}, {0, true, +1},  {2, false, -1},
    {2, false, +1}, {0, true, -1},  {1, true, -1}, {7, false, +1}, {6, true, +1},
    {3, true, +1},  {0, false, -1}, {1, true, -1}, {4, false, -1}, {5, true, -1},
}};

constexpr int kStepsPerMove = 100;
constexpr float kVerticalStep = 6;    // 600 twips: one row
constexpr float kHorizontalStep = 7;  // 700 twips: 20 short of a column

}  // namespace

FrmAbout::FrmAbout(platform::forms::TimerSchedule& timers)
    : Form(platform::forms::BorderStyle::Sizable, 4950, 4215),
      Label1(*this, {120, 120, 2175, 495}, tr("Parquo v1.00")),
      Label3(*this, {120, 1080, 2175, 255}, tr("April 2003")),
      Picture1(*this, {kFlags[0].left, kFlags[0].top, 480, 480}),
      Timer1(timers, 500, true, [this] { Timer1_Timer(); }),
      cmdOK(*this, {3480, 3600, 1215, 495}, tr("OK")),
      timers_(timers) {
    setCaption(tr("About Parquo"));
    adopt(Timer1);
    Label1.setFont(platform::forms::sansSerifFont(18));
    const QColor menuColour = QApplication::palette("QMenuBar").color(QPalette::Window);
    for (short k = 0; k < static_cast<short>(kFlags.size()); ++k) {
        // Element 0 exists from the constructor's initialiser; the others must be loaded before
        // they are indexed.
        if (k > 0) Picture1.Load(k);
        platform::forms::PictureBox& box = Picture1(k);
        box.setBackColor(menuColour);
        box.setPicture(
            platform::forms::Picture(platform::forms::iconImage(kFlags[k].resource, 32)));
        box.setLeft(kFlags[k].left);
        box.setTop(kFlags[k].top);
        // The table only marks the names for translation; they are looked up here, in the same
        // FrmAbout context.
        box.setAccessibleName(tr(kFlags[k].name));
        box.setVisible(true);
    }
    setDefaultButton(&cmdOK);
    cmdOK.onClick([this] { cmdOK_Click(); });
    platform::forms::onKeyDown(*this);
}

bool FrmAbout::Form_KeyDown(Qt::Key key, Qt::KeyboardModifiers shift) {
    if (key != Qt::Key_Escape || shift != Qt::NoModifier) return false;
    cmdOK_Click();
    return true;
}

void FrmAbout::Form_Load() {
    Phase_ = 0;
    Timer1.setEnabled(true);
}

void FrmAbout::Form_Activate() {
    setCaption(tr("About Parquo..."));
}

void FrmAbout::Timer1_Timer() {
    Phase_ = Phase_ + 1;
    // Phases run from 1 to 20, so the entry read is 0 to 19; phase 21 would read past the table.
    if (Phase_ == 21) Phase_ = 1;
    const Move& move = kMoves[Phase_.value() - 1];
    platform::forms::PictureBox& box = Picture1(move.element);
    const float distance = kStepsPerMove * (move.vertical ? kVerticalStep : kHorizontalStep);
    // Named, so that it lives until the loop has ended. It is given the length of the whole slide
    // without its sign, 600 or 700 twips.
    const platform::forms::pacing::Motion motion(box, platform::forms::twipsToPixels(distance),
                                                 timers_);
    for (int step = 0; step < kStepsPerMove; ++step) {
        if (move.vertical) {
            box.setTop(box.Top() + move.sign * kVerticalStep);
        } else {
            box.setLeft(box.Left() + move.sign * kHorizontalStep);
        }
    }
}
