// SPDX-License-Identifier: GPL-2.0-or-later
#include "windows/program_windows.h"

#include "windows/about_window.h"
#include "windows/chooser_window.h"
#include "windows/main_window.h"
#include "windows/viewer_window.h"

namespace {

// The chooser, the viewer and the About box belong to the main window.
template <typename F>
std::unique_ptr<F> ownedByMain(std::unique_ptr<F> form, Forms& forms) {
    // The owner is handed over as a function, so this line does not itself ask for frmMain. The
    // lambda holds `forms` by reference, so the Forms object must outlive the window.
    form->setOwner([&forms]() -> platform::forms::Form& { return forms.frmMain(); });
    return form;
}

}  // namespace

// Each slot gets a factory that captures `this`, so copying a Forms would leave the factories
// pointing at the old one.
Forms::Forms()
    : random(std::make_unique<platform::ClockRandomSource>()),
      frmMain([this] { return std::make_unique<FrmMain>(*this); }),
      frmPath([this] { return ownedByMain(std::make_unique<FrmPath>(*this), *this); }),
      frmView([this] { return ownedByMain(std::make_unique<FrmView>(*this), *this); }),
      frmAbout([this] { return ownedByMain(std::make_unique<FrmAbout>(timers), *this); }) {}

// Defined here, where the window classes are complete types.
Forms::~Forms() = default;
