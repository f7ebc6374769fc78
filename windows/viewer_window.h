// SPDX-License-Identifier: GPL-2.0-or-later
// The picture viewer: the whole picture, as a thumbnail or at full size, and
// the three move counters, which only the main window writes.
#pragma once

#include <QCoreApplication>
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

struct Forms;

class FrmView : public platform::forms::Form {
    Q_DECLARE_TR_FUNCTIONS(FrmView)

public:
    explicit FrmView(Forms& forms);

    // In tab order.
    platform::forms::Label lblmoves;
    platform::forms::CommandButton cmdhide;
    platform::forms::Label lblplayer;
    platform::forms::Label lblComputer;
    platform::forms::CheckBox chkThumb;
    platform::forms::PictureBox Image1;

    // A counter label's caption in the user's language: `caption` is the board's,
    // `text` (one of board::kMovesText, kComputerText, kPlayerText) then the count.
    static QString counterCaption(const char* text, const std::string& caption);
    static QString counterCaption(const char* text, int count);

    // Lays the viewer out for the clipper's picture, shown or hidden.
    void Rfsh() { layOut(); }

    void Form_Activate() override { layOut(); }
    void chkThumb_Click() { layOut(); }
    void cmdhide_Click() { Hide(); }
    // Escape hides the viewer as Hide does.
    bool Form_KeyDown(Qt::Key key, Qt::KeyboardModifiers shift);

private:
    void layOut();
    void thumbnailLayout();
    void fullSizeLayout();

    Forms& forms_;
};
