// SPDX-License-Identifier: GPL-2.0-or-later
#include "windows/main_window.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <cstdint>
#include <limits>

#include "platform/files/file_system.h"
#include "platform/forms/keyboard.h"
#include "platform/forms/message_box.h"
#include "platform/forms/pacing.h"
#include "platform/forms/trap_errors.h"
#include "windows/about_window.h"
#include "windows/board_geometry.h"
#include "windows/chooser_window.h"
#include "windows/program_windows.h"
#include "windows/viewer_window.h"

using platform::Int16;
using platform::kFalse;
using platform::kTrue;
using platform::kTwipsPerPixel;

namespace {

constexpr platform::forms::TwipsRect kTileViewDesign{120, 120, 975, 855};

// From 1.5 device pixels to the pixel, the default picture drawn at twice its size is sharper
// than the one drawn at its size and enlarged.
constexpr double kSharperDefaultRatio = 1.5;
constexpr int kSharperDefaultScale = 2;

// "leopard@2x.jpg" beside "leopard.jpg".
QString sharperDefaultPicture(const QString& path) {
    QString sharper = path;
    return sharper.insert(sharper.lastIndexOf('.'), QStringLiteral("@2x"));
}

platform::forms::TwipsRect twipsOf(const QRect& pixels) {
    return {platform::forms::pixelsToTwips(pixels.left()),
            platform::forms::pixelsToTwips(pixels.top()),
            platform::forms::pixelsToTwips(pixels.width()),
            platform::forms::pixelsToTwips(pixels.height())};
}

QString tileName(Int16 tile, Int16 columns, Int16 rows) {
    const int count = columns.value() * rows.value();
    return FrmMain::tr("Tile %1 of %2: row %3, column %4 of the picture")
        .arg(tile.value() + 1)
        .arg(count)
        .arg(tile.value() / columns.value() + 1)
        .arg(tile.value() % columns.value() + 1);
}

}  // namespace

FrmMain::FrmMain(Forms& forms)
    : Form(platform::forms::BorderStyle::Sizable, 5130, 3225),
      board(*this),
      Picture1(*this, kTileViewDesign),
      Timer1(forms.timers, 200, false, [this] { Timer1_Timer(); }),
      Timer2(forms.timers, 50, false, [this] { Timer2_Timer(); }),
      lblSolved(*this),
      forms_(forms) {
    setCaption(tr("Parquo"));
    adopt(Timer1);
    adopt(Timer2);
    Picture1(0).setBackColor(QApplication::palette("QMenuBar").color(QPalette::Window));
    Picture1(0).setAccessibleName(tr("Empty tile view"));
    Picture1.onClick([this](Int16 index) { Picture1_Click(index); });
    platform::forms::onKeyDown(*this);
    buildMenus();
}

void FrmMain::buildMenus() {
    // Any command takes the solved notice away first.
    auto command = [this](void (FrmMain::*handler)()) {
        return [this, handler] {
            lblSolved.hide();
            (this->*handler)();
        };
    };
    QMenu* mnuFile = addMenu(tr("File"));
    mnuFileChoose =
        addMenuEntry(mnuFile, tr("Choose Picture"), command(&FrmMain::mnuFileChoose_Click));
    mnuFileViewPic =
        addMenuEntry(mnuFile, tr("View Picture"), command(&FrmMain::mnuFileViewPic_Click));
    addSeparator(mnuFile);
    mnuFileShuffle = addMenuEntry(mnuFile, tr("Shuffle"), command(&FrmMain::mnuFileShuffle_Click));
    mnuFileSolve = addMenuEntry(mnuFile, tr("Solve"), command(&FrmMain::mnuFileSolve_Click));
    mnuFileView = addMenuEntry(mnuFile, tr("Quick Solve"), command(&FrmMain::mnuFileView_Click));
    addSeparator(mnuFile);
    mnuFileExit = addMenuEntry(mnuFile, tr("Exit"), command(&FrmMain::mnuFileExit_Click));
    QMenu* mnuhelp = addMenu(tr("Help"));
    mnuhelpHelp = addMenuEntry(mnuhelp, tr("Help"), command(&FrmMain::mnuhelpHelp_Click));
    mnuHelpAbout = addMenuEntry(mnuhelp, tr("About"), command(&FrmMain::mnuHelpAbout_Click));
}

// --- Start-up and layout ------------------------------------------------------

void FrmMain::Form_Load() {
    platform::forms::trapErrors([this] {
        const board_geometry::BoardSize chosen = chosenBoard();
        if (board.First) checkCut(chosen);
        board.xx = chosen.columns;
        board.yy = chosen.rows;
        if (!board.First) {
            const QString path =
                platform::files::joinPath(platform::files::programFolder(), "leopard.jpg");
            if (platform::files::fileExists(path)) {
                holdPicture(boardPicture(path, PictureSource::Program));
                sizeToPicture();
                board.First = kTrue;
            }
        }
        if (board.First) {
            Init();
        } else {
            LoadedTiles_ = 0;
            board.SolveMode = kFalse;
        }
    });
}

board_geometry::BoardSize FrmMain::chosenBoard() const {
    const FrmPath& chooser = forms_.frmPath();
    return {chooser.scrWidth.Value().value(), chooser.scrHeight.Value().value()};
}

QSize FrmMain::pictureSize() const {
    return {PictureClip1.widthPixels().value(), PictureClip1.heightPixels().value()};
}

void FrmMain::sizeToPicture() {
    const QSize picture = pictureSize();
    const board_geometry::BoardSize size = chosenBoard();
    // Both worked out before either is set: a picture too tall changes nothing.
    const float width = board_geometry::widthFormulaTwips(picture.width(), size.columns);
    const float height = board_geometry::heightFormulaTwips(picture.height());
    QSize least = board_geometry::leastWindowSize(picture, size, screenRoom());
    // A board too small for the solved notice has room for it below.
    const QSize below =
        lblSolved.roomBelow(solvedText(std::numeric_limits<std::int16_t>::max()),
                            twipsOf(board_geometry::boardProperRect(picture, size)));
    least = {std::max(least.width(), below.width()), least.height() + below.height()};
    setLeastSize(least);
    setWidth(width);
    setHeight(height);
}

QSize FrmMain::pictureBound() const {
    return board_geometry::pictureBound(screenRoom());
}

platform::forms::Picture FrmMain::boardPicture(const QString& path, PictureSource source) const {
    // Decoded straight at the board's size when it is too large for the screen. The size
    // is in logical pixels; the pixels are decoded for this screen's device pixels.
    const QSize bound = pictureBound();
    const double ratio = devicePixelRatio();
    platform::forms::Picture picture;
    // The default picture also comes drawn at twice its size, for screens that show it.
    const QString sharper = sharperDefaultPicture(path);
    if (source == PictureSource::User) {
        picture = platform::forms::LoadPicture(forms_.timers, path, bound, ratio);
    } else if (ratio >= kSharperDefaultRatio && platform::files::fileExists(sharper)) {
        picture = platform::forms::LoadOwnPicture(forms_.timers, sharper, bound, ratio,
                                                  kSharperDefaultScale);
    } else {
        picture = platform::forms::LoadOwnPicture(forms_.timers, path, bound, ratio);
    }
    // A small picture is enlarged pixel for pixel, so that pixel art stays crisp; a small
    // metafile is drawn again at the enlarged size, as sharp.
    const QSize size = picture.logicalSize();
    const int factor = board_geometry::enlargement(size, bound);
    // Held in this screen's pixels, which the tiles and the viewer then share: a picture
    // with fewer is enlarged now, once.
    if (factor == 1) return picture.forRatio(ratio);
    if (source == PictureSource::User) {
        const platform::forms::Picture drawn =
            platform::forms::LoadLargerDrawing(forms_.timers, picture, path, bound, ratio, factor);
        if (drawn.logicalSize() == size * factor) return drawn;
    }
    const QSize pixels = (QSizeF(size * factor) * ratio).toSize();
    return platform::forms::Picture(
        picture.image().scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation),
        size * factor, ratio);
}

void FrmMain::holdPicture(const platform::forms::Picture& picture) {
    PictureClip1.setPicture(picture);
    // A picture of its own that shares the pixels: both show the same picture.
    forms_.frmView().Image1.setPicture(picture.duplicate());
}

void FrmMain::Init() {
    lblSolved.hide();
    toldTile_ = -1;
    platform::forms::trapErrors([this] {
        checkCut({board.xx.value(), board.yy.value()});
        showTiles();
        board.layOut(PictureClip1.widthPixels() / board.xx, PictureClip1.heightPixels() / board.yy,
                     [this] { placeTiles(); });
        describeTiles();
        focusBoard();
    });
}

// Why the picture cannot be cut into a board of that size; empty when it can.
QString FrmMain::cutRefusal(board_geometry::BoardSize size) const {
    if (PictureClip1.picture().Handle() == 0) return {};
    const QSize picture = pictureSize();
    const QSize tile = board_geometry::tileSize(picture, size);
    if (tile.width() < 1 || tile.height() < 1) {
        return tr("The picture is too small for a board of %1 x %2 tiles: it is %3 x %4 "
                  "pixels, and every tile needs at least one pixel. Choose fewer columns or "
                  "rows.")
            .arg(size.columns)
            .arg(size.rows)
            .arg(picture.width())
            .arg(picture.height());
    }
    if (std::max(tile.width(), tile.height()) > board_geometry::kLargestSlidingTile) {
        return tr("The tiles would be too large to slide: %1 x %2 pixels, and at most %3 "
                  "pixels a side slide. Choose more columns or rows.")
            .arg(tile.width())
            .arg(tile.height())
            .arg(board_geometry::kLargestSlidingTile);
    }
    return {};
}

// Before anything changes: a board the picture cannot be cut into leaves the game as it was.
void FrmMain::checkCut(board_geometry::BoardSize size) const {
    const QString refusal = cutRefusal(size);
    if (!refusal.isEmpty())
        throw platform::RuntimeError(platform::ErrorCode::InvalidCall, refusal.toStdString());
}

void FrmMain::showTiles() {
    const Int16 tiles = board.xx * board.yy;
    for (Int16 i = 1; i <= tiles - 1; i += 1) {
        if (i > LoadedTiles_) {
            // A view that survived a reset of the count is taken as it is.
            if (!Picture1.exists(i)) Picture1.Load(i);
            LoadedTiles_ = LoadedTiles_ + 1;
        }
        Picture1(i).setVisible(true);
    }
    for (Int16 i = tiles; i <= LoadedTiles_; i += 1) Picture1(i).setVisible(false);
}

void FrmMain::placeTiles() {
    const Int16 cellW = board.CellW();
    const Int16 cellH = board.CellH();
    PictureClip1.setDevicePixelRatio(devicePixelRatio());
    PictureClip1.setClipHeight(cellH);
    PictureClip1.setClipWidth(cellW);
    for (Int16 r = 0; r <= board.yy - 1; r += 1) {
        for (Int16 c = 0; c <= board.xx - 1; c += 1) {
            const Int16 k = r * board.xx + c;
            platform::forms::PictureBox& view = Picture1(k);
            view.setWidth(static_cast<float>((cellW * kTwipsPerPixel).value()));
            view.setHeight(static_cast<float>((cellH * kTwipsPerPixel).value()));
            // Wider than 16 bits on large boards: formed in plain integers.
            view.setLeft(static_cast<float>(kTwipsPerPixel * ((cellW.value() + 1LL) * c.value())));
            view.setTop(static_cast<float>(kTwipsPerPixel * ((cellH.value() + 1LL) * r.value())));
            cutTile(k, r, c);
            view.setAccessibleName(tileName(k, board.xx, board.yy));
        }
    }
}

void FrmMain::cutTile(Int16 k, Int16 r, Int16 c) {
    PictureClip1.setClipY(board.CellH() * r);
    PictureClip1.setClipX(board.CellW() * c);
    Picture1(k).setPicture(PictureClip1.Clip());
}

void FrmMain::Form_ScreenChange() {
    if (!board.First || LoadedTiles_ == 0) return;  // no board laid out
    PictureClip1.setDevicePixelRatio(devicePixelRatio());
    for (Int16 r = 0; r <= board.yy - 1; r += 1) {
        for (Int16 c = 0; c <= board.xx - 1; c += 1) cutTile(r * board.xx + c, r, c);
    }
}

void FrmMain::Form_Unload() {
    platform::forms::End();
}

// --- Play -----------------------------------------------------------------------

void FrmMain::Form_Activate() {
    focusBoard();
}

void FrmMain::Picture1_Click(Int16 index) {
    const Int16 from = board.TilePos(index.value());
    usersSlide_ = true;
    try {
        board.slide(index);
    } catch (...) {
        usersSlide_ = false;
        throw;
    }
    usersSlide_ = false;
    if (board.TilePos(index.value()) == from) return;  // not beside the gap: nothing moved
    tellSlide(index);
    if (board.solvedInSlides() > 0) showSolved();
}

bool FrmMain::Form_KeyDown(Qt::Key key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_F10 && shift == Qt::NoModifier) {
        openMenuBar();
        return true;
    }
    if (key == Qt::Key_Z && shift == Qt::ControlModifier) {
        // The tile that moved last borders the gap only where it came from.
        if (board.First && board.lastMoved() >= 0) Picture1_Click(board.lastMoved());
        return true;
    }
    board::SlideDirection direction = board::kNoDirection;
    if (key == Qt::Key_Left) direction = board::kLeft;
    if (key == Qt::Key_Right) direction = board::kRight;
    if (key == Qt::Key_Up) direction = board::kUp;
    if (key == Qt::Key_Down) direction = board::kDown;
    if (direction == board::kNoDirection || shift != Qt::NoModifier) return false;
    if (!board.First) return true;  // no picture, no board to play
    const Int16 tile = board.tileToSlide(direction);
    if (tile >= 0) Picture1_Click(tile);
    return true;
}

QString FrmMain::solvedText(int moves) {
    // English says "Solved in 1 move" and "Solved in 5 moves".
    return tr("Solved in %n move(s)", nullptr, moves);
}

void FrmMain::showSolved() {
    // Over the picture, the board proper without the outside slot.
    const QRect proper =
        board_geometry::boardProperRect(pictureSize(), {board.xx.value(), board.yy.value()});
    lblSolved.show(solvedText(board.solvedInSlides().value()), twipsOf(proper));
}

void FrmMain::tellSlide(Int16 tile) {
    toldTile_ = tile;
    platform::forms::PictureBox& view = Picture1(tile);
    // Told before the focus comes, so that a screen reader speaks it with the tile; a
    // tile that keeps the focus speaks the change.
    view.setAccessibleDescription(slideMessage(tile));
    view.widget().setFocus(Qt::OtherFocusReason);
    describeTiles();
}

QString FrmMain::slideMessage(Int16 tile) const {
    const Int16 gap = board.gapCode();
    const QString where = gap == board.outsideSlotCode() ? tr("gap outside the board")
                                                         : tr("gap at row %1, column %2")
                                                               .arg(board.rowOf(gap).value())
                                                               .arg(board.columnOf(gap).value());
    QString moved = tr("Tile %1 moved up; %2");
    if (board.SlideDir() == board::kRight) moved = tr("Tile %1 moved right; %2");
    if (board.SlideDir() == board::kDown) moved = tr("Tile %1 moved down; %2");
    if (board.SlideDir() == board::kLeft) moved = tr("Tile %1 moved left; %2");
    return moved.arg(tile.value() + 1).arg(where);
}

void FrmMain::describeTiles() {
    const Int16 tiles = board.xx * board.yy;
    for (Int16 tile = 0; tile <= tiles - 1; tile += 1) {
        if (tile == toldTile_ || !Picture1.exists(tile)) continue;
        QString description = QStringLiteral("%1");
        const board::SlideDirection way = board.directionToGap(tile);
        if (way == board::kRight) description = tr("%1; can move right");
        if (way == board::kDown) description = tr("%1; can move down");
        if (way == board::kLeft) description = tr("%1; can move left");
        if (way == board::kUp) description = tr("%1; can move up");
        Picture1(tile).setAccessibleDescription(description.arg(tilePlace(tile)));
    }
}

QString FrmMain::tilePlace(Int16 tile) const {
    const Int16 code = board.TilePos(tile.value());
    if (code == board.outsideSlotCode()) return tr("Outside the board");
    return tr("Row %1, column %2 of the board")
        .arg(board.rowOf(code).value())
        .arg(board.columnOf(code).value());
}

void FrmMain::focusBoard() {
    const Int16 last = board.lastMoved();
    const bool shown = last >= 0 && Picture1.exists(last) && Picture1(last).Visible();
    Picture1(shown ? last : Int16(0)).widget().setFocus(Qt::OtherFocusReason);
}

void FrmMain::mnuFileShuffle_Click() {
    board.startShuffle(*forms_.random);
    Timer2.setEnabled(true);
}

void FrmMain::Timer2_Timer() {
    if (!board.shuffleTick(*forms_.random)) Timer2.setEnabled(false);
}

void FrmMain::mnuFileSolve_Click() {
    Timer1.setInterval(board.solveInterval());
    if (board.startSolve()) Timer1.setEnabled(true);
}

void FrmMain::Timer1_Timer() {
    if (!board.replayTick()) return;
    Timer1.setEnabled(false);
    Init();
    board.SolveMode = kFalse;
}

void FrmMain::mnuFileView_Click() {
    Timer1.setEnabled(false);
    board.SolveMode = kTrue;
    Init();
    board.SolveMode = kFalse;
}

// --- Other commands -----------------------------------------------------------

void FrmMain::mnuFileChoose_Click() {
    forms_.frmPath().ShowModal();
    // The window takes its new size and is drawn whole before the layout slides the
    // last tile out, so that the tile is seen sliding inside it. With no picture at
    // all the formulas would shrink the window to nothing.
    if (PictureClip1.picture().Handle() != 0 && cutRefusal(chosenBoard()).isEmpty()) {
        sizeToPicture();
    }
    drawWhole(forms_.timers);
    Form_Load();
}

void FrmMain::mnuFileViewPic_Click() {
    forms_.frmView().Show();
}

void FrmMain::mnuFileExit_Click() {
    const auto answer = platform::forms::msgBox(tr("Are you sure you want to exit?"),
                                                platform::forms::MsgButtons::YesNo,
                                                platform::forms::MsgIcon::None, tr("Quit?"));
    if (answer == platform::forms::MsgResult::Yes) platform::forms::End();
}

void FrmMain::mnuHelpAbout_Click() {
    forms_.frmAbout().ShowModal();
}

// --- What the board sees of the screen --------------------------------------

float FrmMain::tileLeft(Int16 tile) {
    return Picture1(tile).Left();
}
float FrmMain::tileTop(Int16 tile) {
    return Picture1(tile).Top();
}
void FrmMain::setTileLeft(Int16 tile, float twips) {
    Picture1(tile).setLeft(twips);
}
void FrmMain::setTileTop(Int16 tile, float twips) {
    Picture1(tile).setTop(twips);
}

void FrmMain::tileMoving(Int16) {
    lblSolved.hide();
    // The user's slide is told once it has ended; any other changes the descriptions
    // as it goes, and the last slide is told no more.
    if (usersSlide_) return;
    toldTile_ = -1;
    describeTiles();
}

void FrmMain::showMotion(Int16 tile, int twips, const std::function<void()>& steps) {
    const platform::forms::pacing::Motion motion(
        Picture1(tile), platform::forms::twipsToPixels(twips), forms_.timers);
    steps();
}

void FrmMain::setMovesLabel(const std::string& caption) {
    forms_.frmView().lblmoves.setCaption(FrmView::counterCaption(board::kMovesText, caption));
}
void FrmMain::setComputerLabel(const std::string& caption) {
    forms_.frmView().lblComputer.setCaption(FrmView::counterCaption(board::kComputerText, caption));
}
void FrmMain::setPlayerLabel(const std::string& caption) {
    forms_.frmView().lblplayer.setCaption(FrmView::counterCaption(board::kPlayerText, caption));
}
