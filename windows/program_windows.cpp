// SPDX-License-Identifier: GPL-2.0-or-later
#include "windows/program_windows.h"

#include "windows/about_window.h"
#include "windows/chooser_window.h"
#include "windows/main_window.h"
#include "windows/viewer_window.h"

Forms::Forms()
    : random(std::make_unique<platform::ClockRandomSource>()),
      frmMain([this] { return std::make_unique<FrmMain>(*this); }),
      frmPath([this] { return std::make_unique<FrmPath>(*this); }),
      frmView([this] { return std::make_unique<FrmView>(*this); }),
      frmAbout([this] { return std::make_unique<FrmAbout>(); }) {}

Forms::~Forms() = default;
