// SPDX-License-Identifier: GPL-2.0-or-later
#include "windows/chooser_window.h"

#include <QDir>
#include <algorithm>

#include "platform/files/file_system.h"
#include "platform/forms/message_box.h"
#include "platform/forms/trap_errors.h"
#include "platform/forms/twips.h"
#include "windows/board_geometry.h"
#include "windows/main_window.h"
#include "windows/program_windows.h"
#include "windows/viewer_window.h"

using platform::Int16;

namespace {
// The eight kinds the chooser always listed, then the endings of today's pictures.
const QString kPattern = QStringLiteral(
    "*.jpg;*.bmp;*.gif;*.dib;*.emf;*.wmf;*.ico;*.cur;"
    "*.jpeg;*.jpe;*.jfif;*.png;*.webp;*.heic;*.heif;*.hif;*.avif;*.tif;*.tiff");
}  // namespace

FrmPath::FrmPath(Forms& forms)
    : Form(platform::forms::BorderStyle::Sizable, 8805, 6645),
      Dir1(*this, {120, 960, 4695, 2340}),
      File1(*this, {120, 3360, 4695, 2430}, kPattern),
      Drive1(*this, {120, 600, 4695, 315}),
      cmdOK(*this, {7440, 6000, 1215, 495}, tr("OK")),
      cmdCancel(*this, {6120, 6000, 1215, 495}, tr("Cancel")),
      txtPath(*this, {720, 120, 4095, 285}),
      Label1(*this, {120, 120, 495, 255}, tr("Path:")),
      scrHeight(*this, {5760, 4560, 2775, 375}, board_geometry::kFewestRows,
                board_geometry::kMostRows, 3),
      scrWidth(*this, {5760, 3000, 2775, 375}, board_geometry::kFewestColumns,
               board_geometry::kMostColumns, 4),
      lblWidth(*this, {5760, 2280, 2775, 495}),
      lblHeight(*this, {5760, 3840, 2775, 495}),
      Image1(*this, kPreviewDesign, platform::forms::PictureBox::Fit::Stretch),
      forms_(forms) {
    setCaption(tr("Choose a picture file:"));
    Label1.setAlignment(Qt::AlignRight | Qt::AlignTop);
    txtPath.setAccessibleName(tr("Path:"));
    scrWidth.setAccessibleName(tr("Width"));
    scrHeight.setAccessibleName(tr("Height"));
    Image1.setAccessibleName(tr("Preview"));
    lblWidth.setFont(platform::forms::sansSerifFont(18));
    lblHeight.setFont(platform::forms::sansSerifFont(18));
    setDefaultButton(&cmdOK);

    scrWidth.onChange([this] { scrWidth_Change(); });
    scrHeight.onChange([this] { scrHeight_Change(); });
    Drive1.onChange([this] { Drive1_Change(); });
    Dir1.onChange([this] { Dir1_Change(); });
    Dir1.onListedAgain([this] { Dir1_Change(); });  // its files are listed afresh too
    File1.onClick([this] { File1_Click(); });
    File1.onDblClick([this] { File1_DblClick(); });
    cmdOK.onClick([this] { cmdOK_Click(); });
    cmdCancel.onClick([this] { cmdCancel_Click(); });
}

// A fresh chooser starts in the user's pictures folder, else the home folder, unless a
// folder has been opened meanwhile. Files added or removed since are seen at each show.
void FrmPath::beforeShow() {
    QString folder = Dir1.Path();
    if (folder.isEmpty()) {
        folder = platform::files::startFolder();
        Drive1.setDrive(Drive1.driveOf(folder));
    }
    platform::forms::trapErrors([this, folder] { Dir1.setPath(folder); });
}

void FrmPath::Form_Load() {
    const FrmMain& main = forms_.frmMain();
    scrWidth.setValue(main.board.xx != 0 ? main.board.xx : Int16(board_geometry::kFirstColumns));
    scrHeight.setValue(main.board.yy != 0 ? main.board.yy : Int16(board_geometry::kFirstRows));
    // A value equal to the design value raises no Change: the labels are
    // written here too, so that they never stand blank.
    scrWidth_Change();
    scrHeight_Change();
}

void FrmPath::scrWidth_Change() {
    lblWidth.setCaption(tr("Width: ") + QString::number(scrWidth.Value().value()));
}

void FrmPath::scrHeight_Change() {
    lblHeight.setCaption(tr("Height: ") + QString::number(scrHeight.Value().value()));
}

void FrmPath::Drive1_Change() {
    platform::forms::trapErrors([this] { Dir1.setPath(Drive1.Drive()); });
}

void FrmPath::Dir1_Change() {
    File1.setPath(Dir1);
}

void FrmPath::composePath() {
    txtPath.setText(platform::files::joinPath(File1.Path(), File1.FileName()));
}

// A bare name or a relative path typed by hand is taken in the folder shown.
QString FrmPath::chosenPath() const {
    return QDir(File1.Path()).absoluteFilePath(txtPath.Text());
}

// The preview is decoded at twice its box's size: enough for a Lanczos reduction to fill the
// box with the picture stretched, from wide pictures to portrait photos, and far faster
// than the board's size. OK decodes the board's picture on its own.
QSize FrmPath::previewDecodeBound() {
    return previewBox() * kPreviewDecodeHeadroom;
}

QSize FrmPath::previewBox() {
    return QSize(platform::forms::twipsToPixels(kPreviewDesign.width),
                 platform::forms::twipsToPixels(kPreviewDesign.height));
}

void FrmPath::File1_Click() {
    composePath();
    platform::forms::trapErrors([this] {
        const QString path = txtPath.Text();
        const platform::forms::Picture picture = platform::forms::LoadPicture(
            forms_.timers, path, previewDecodeBound(), devicePixelRatio(), File1.newerSelection());
        // A metafile smaller than the box is drawn again to fill it, as sharp.
        const QSize box = previewBox(), size = picture.logicalSize();
        const int factor = size.isEmpty()
                               ? 1
                               : std::max((box.width() + size.width() - 1) / size.width(),
                                          (box.height() + size.height() - 1) / size.height());
        Image1.setPicture(
            platform::forms::LoadLargerDrawing(forms_.timers, picture, path, previewDecodeBound(),
                                               devicePixelRatio(), factor, File1.newerSelection()));
    });
}

void FrmPath::File1_DblClick() {
    composePath();
    cmdOK_Click();
}

void FrmPath::cmdOK_Click() {
    platform::forms::trapErrors([this] {
        if (txtPath.Text().isEmpty()) {
            platform::forms::msgBox(tr("No Picture selected"), platform::forms::MsgButtons::Ok,
                                    platform::forms::MsgIcon::Critical,
                                    platform::forms::errorBoxTitle());
            return;
        }
        FrmMain& main = forms_.frmMain();
        const QString path = chosenPath();
        // Taken at a size every window shows: a refused picture leaves the game as it was.
        const platform::forms::Picture picture = main.boardPicture(path);
        main.holdPicture(picture);
        forms_.frmView().Rfsh();
        Hide();
        main.board.First = platform::kTrue;
        main.Show();
    });
}

void FrmPath::cmdCancel_Click() {
    Hide();
    forms_.frmMain().Show();
}
