// SPDX-License-Identifier: GPL-2.0-or-later
// The program's four windows, each existing once and loaded on first touch.
#pragma once

#include <memory>

#include "platform/forms/form.h"
#include "platform/forms/timer.h"
#include "platform/random_source.h"

class FrmMain;
class FrmPath;
class FrmView;
class FrmAbout;

struct Forms {
    Forms();
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    // The shuffle's random source; tests put a seeded one here.
    std::unique_ptr<platform::RandomSource> random;
    // What the windows' timers and motions share; made before any window.
    platform::forms::TimerSchedule timers;

    platform::forms::FormSlot<FrmMain> frmMain;
    platform::forms::FormSlot<FrmPath> frmPath;
    platform::forms::FormSlot<FrmView> frmView;
    platform::forms::FormSlot<FrmAbout> frmAbout;
};
