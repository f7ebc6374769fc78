// SPDX-License-Identifier: GPL-2.0-or-later
// The main window: the board of tile views cut from the picture, the menu bar
// and the two game timers. The puzzle's rules live in board::Board.
#pragma once

#include <QAction>
#include <QCoreApplication>

#include "board/board.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/notice.h"
#include "platform/forms/picture_clip.h"
#include "platform/forms/timer.h"
#include "windows/board_geometry.h"

struct Forms;

class FrmMain : public platform::forms::Form, private board::Screen {
    Q_DECLARE_TR_FUNCTIONS(FrmMain)

public:
    explicit FrmMain(Forms& forms);

    // The board model; its public fields xx, yy, First, SolveMode and MoveR are
    // what other windows read and write.
    board::Board board;

    platform::forms::PictureBoxArray Picture1;  // the tile views
    platform::forms::PictureClip PictureClip1;
    platform::forms::Timer Timer1;      // the solve replay
    platform::forms::Timer Timer2;      // the shuffle
    platform::forms::Notice lblSolved;  // over the board once the player has made the picture whole

    QAction* mnuFileChoose;
    QAction* mnuFileViewPic;
    QAction* mnuFileShuffle;
    QAction* mnuFileSolve;
    QAction* mnuFileView;  // Quick Solve
    QAction* mnuFileExit;
    QAction* mnuhelpHelp;
    QAction* mnuHelpAbout;

    platform::Int16 LoadedTiles() const { return LoadedTiles_; }

    // Lays the board out afresh for the clipper's picture and the board size.
    void Init();
    void PopLables() { board.PopLables(); }
    // The solved notice's words.
    static QString solvedText(int moves);
    // Sizes the window to the clipper's picture and the chooser's width.
    void sizeToPicture();
    // The largest picture the board takes on this window's screen.
    QSize pictureBound() const;
    // Where a picture comes from: the program's own default picture is decoded in
    // the program, a file the user picked in the confined picture helper.
    enum class PictureSource { Program, User };
    // The picture at `path` as the board takes it: scaled down to fit this
    // window's screen when it is too large. Raises an error that names the file
    // and says what is wrong, having changed nothing, when it cannot be taken.
    platform::forms::Picture boardPicture(const QString& path,
                                          PictureSource source = PictureSource::User) const;
    // Gives the clipper the board's picture and the viewer its own copy.
    void holdPicture(const platform::forms::Picture& picture);

    void Form_Load() override;
    // The tile that moved last takes the keyboard focus.
    void Form_Activate() override;
    void Form_Unload() override;
    // On a screen of another device pixel ratio the tiles are cut afresh from the held
    // picture; the game stays as it is.
    void Form_ScreenChange() override;
    void Picture1_Click(platform::Int16 index);
    // Keys nothing else took: an arrow slides the tile on the gap's opposite side and
    // Ctrl+Z the tile that moved last (straight back), each as a click on that tile
    // would; F10 opens the menu bar. Returns whether the key was one of these.
    bool Form_KeyDown(Qt::Key key, Qt::KeyboardModifiers shift);
    void Timer1_Timer();
    void Timer2_Timer();
    void mnuFileChoose_Click();
    void mnuFileViewPic_Click();
    void mnuFileShuffle_Click();
    void mnuFileSolve_Click();
    void mnuFileView_Click();
    void mnuFileExit_Click();
    void mnuhelpHelp_Click() {}
    void mnuHelpAbout_Click();

private:
    void buildMenus();
    // The board size set on the chooser, which the next layout takes.
    board_geometry::BoardSize chosenBoard() const;
    QSize pictureSize() const;
    QString cutRefusal(board_geometry::BoardSize size) const;
    void checkCut(board_geometry::BoardSize size) const;
    void showSolved();
    // After a slide of the user's: the tile takes the focus and tells screen readers
    // what moved and where the gap is now.
    void tellSlide(platform::Int16 tile);
    QString slideMessage(platform::Int16 tile) const;
    // Every tile's description: where it stands and whether it can move.
    void describeTiles();
    QString tilePlace(platform::Int16 tile) const;
    void focusBoard();
    void showTiles();
    void placeTiles();
    // Tile view k shows the clipper's rectangle of the tile at row r, column c.
    void cutTile(platform::Int16 k, platform::Int16 r, platform::Int16 c);

    // board::Screen
    float tileLeft(platform::Int16 tile) override;
    float tileTop(platform::Int16 tile) override;
    void setTileLeft(platform::Int16 tile, float twips) override;
    void setTileTop(platform::Int16 tile, float twips) override;
    void tileMoving(platform::Int16 tile) override;
    void showMotion(platform::Int16 tile, int twips, const std::function<void()>& steps) override;
    void setMovesLabel(const std::string& caption) override;
    void setComputerLabel(const std::string& caption) override;
    void setPlayerLabel(const std::string& caption) override;

    Forms& forms_;
    platform::Int16 LoadedTiles_ = 0;
    bool usersSlide_ = false;        // a slide of the user's (click, key or action) runs
    platform::Int16 toldTile_ = -1;  // the tile whose description tells the last slide
};
