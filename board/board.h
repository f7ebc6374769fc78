// SPDX-License-Identifier: GPL-2.0-or-later
// The puzzle's rules and state: board size, the bordered gap grid, where every
// tile is, the slide, the move history with its counters, the shuffle and the
// solve replay. No window code: the screen is reached through board::Screen.
#pragma once

#include <functional>
#include <string>

#include "board/screen.h"
#include "platform/bounded_array.h"
#include "platform/checked_int.h"
#include "platform/random_source.h"

namespace board {

using platform::Flag;
using platform::Int16;
using platform::Int32;

// Slide directions, the way the tile moves into the gap.
enum SlideDirection : std::int16_t { kNoDirection = 0, kRight = 1, kDown = 2, kLeft = 3, kUp = 4 };

inline constexpr long kGridColumns = 15;  // widest bordered board: 12 + 3
inline constexpr long kGridRows = 13;     // tallest bordered board (12) and one more
inline constexpr long kMaxTiles = 121;    // the 120 tiles of a 12 x 10 board and one more
inline constexpr long kHistorySize = 2001;

inline constexpr const char* kMovesText = "Total Moves: ";
inline constexpr const char* kComputerText = "Computer: ";
inline constexpr const char* kPlayerText = "Player: ";

class Board {
public:
    explicit Board(Screen& screen) : screen_(&screen) {}

    // Fields that other windows read and write.
    Int16 xx = 0;                       // columns, 2..12 once a board is laid out
    Int16 yy = 0;                       // rows, 2..10
    Flag First = platform::kFalse;      // a picture has been loaded
    Flag SolveMode = platform::kFalse;  // slides are neither recorded nor counted
    Int32 MoveR = 0;                    // attempt counter of the running shuffle

    // --- Layout -----------------------------------------------------------
    // Lays out a fresh board of xx by yy cells of the given size (in pixels):
    // every tile home, then `placeTileViews` puts the tile views at their
    // cells, the bottom-right tile slides out (unless SolveMode is set), the
    // history is emptied and the counter labels written.
    void layOut(Int16 cellWidth, Int16 cellHeight, const std::function<void()>& placeTileViews);
    void setCellSize(Int16 width, Int16 height) {
        CellW_ = width;
        CellH_ = height;
    }
    // Every tile home, the gap in the outside slot. Clears only the cells of
    // the current bordered board; cells beyond keep what they held.
    void reset();
    // Empties the history and zeroes the counters (the entries stay, unread).
    void clearHistory();
    Int16 outsideSlotCode() const { return yy * (xx + 2) + xx + 1; }

    // --- Play -------------------------------------------------------------
    // The one slide entry point, for the player's click, the layout's slide-out,
    // the shuffle and the replay. Pre: 0 <= tile <= 120 (else the subscript
    // error, before anything changes). A tile beside the gap moves into it:
    // the model changes, the move is recorded unless SolveMode is set, then the
    // tile view is animated by one cell pitch. A tile not beside the gap
    // changes nothing. A neighbour outside the grid is never the gap.
    void slide(Int16 tile);
    // Writes the three counter labels from the counters.
    void PopLables();
    // The tile that would slide in `direction` into the gap: the one on the
    // gap's opposite side (right of the gap for kLeft, below it for kUp), the
    // outside slot included; -1 when no tile stands there.
    Int16 tileToSlide(SlideDirection direction) const;
    // Every tile of the board is in its home cell.
    bool solved() const;
    // The tile that slid last, whoever slid it; -1 before any slide. It borders the gap
    // in the cell it came from, so a click on it slides it straight back.
    Int16 lastMoved() const { return LastMoved_; }
    // The gap's cell code (the outside slot included); -1 before any layout.
    Int16 gapCode() const;
    // Where `tile` would slide into the gap; kNoDirection when it does not border it.
    SlideDirection directionToGap(Int16 tile) const;

    // --- The solved notice ------------------------------------------------
    // After a slide of the player's that has made whole a board that a shuffle
    // mixed since the last layout: how many slides the player has made since that
    // shuffle ended; 0 after any other slide. The board then counts as unmixed
    // until a shuffle moves a tile again.
    Int32 solvedInSlides() const { return SolvedIn_; }

    // --- Shuffle ----------------------------------------------------------
    // Arms a shuffle (or restarts the running one); the caller enables the
    // shuffle timer.
    void startShuffle(platform::RandomSource& random);
    // One timer tick: attempts until one slides a tile or the budget is spent.
    // Returns false when the shuffle has ended (the caller stops the timer).
    bool shuffleTick(platform::RandomSource& random);
    Int16 shuffleBudget() const { return Int16(2) * xx * xx * yy * yy; }

    // --- Solve --------------------------------------------------------------
    // The replay interval in ms for the current board size.
    int solveInterval() const;
    // Sets SolveMode when there is a history to replay; returns whether the
    // caller should start the replay timer.
    bool startSolve();
    // One replay tick: takes the newest move back. Returns true when the
    // history is empty; the caller then stops the timer, lays the board out
    // afresh and clears SolveMode.
    bool replayTick();

    // --- Read-only view of the model, for the windows and the tests --------
    Int16 CellW() const { return CellW_; }
    Int16 CellH() const { return CellH_; }
    Int16 SlideDir() const { return SlideDir_; }
    Int16 Grid(long column, long row) const { return Grid_(column, row); }
    Int16 TilePos(long tile) const { return TilePos_(tile); }
    Int16 MoveStack(long entry) const { return MoveStack_(entry); }
    Int16 MoveCount() const { return MoveCount_; }
    Int16 CompMoves() const { return CompMoves_; }
    Int16 PlayerMoves() const { return PlayerMoves_; }
    Int16 ShuffleBase() const { return ShuffleBase_; }
    Flag Shuffling() const { return Shuffling_; }

    Int16 stride() const { return xx + 2; }
    Int16 rowOf(Int16 code) const { return code / stride(); }
    Int16 columnOf(Int16 code) const { return code % stride(); }

private:
    bool gapAt(Int16 column, Int16 row) const;
    bool isCell(Int16 column, Int16 row) const;
    Int16 homeCode(Int16 tile) const;
    bool bordersGap(Int16 tile) const;
    // Moves the tile's model entry from (column, row) towards the gap cell.
    void moveTile(Int16 tile, Int16 column, Int16 row, Int16 gapColumn, Int16 gapRow,
                  SlideDirection direction, Int16 codeChange);
    void record(Int16 tile);
    // Who made the slide of `tile` that has just moved it, for the solved notice.
    void noteSlide(Int16 tile);
    void animate(Int16 tile);
    // One twip per step across a cell and its seam; 16-bit, overflow-tested.
    Int16 stepCount(Int16 direction) const;
    void stepEdge(Int16 tile, bool horizontal, float twips, Int16 steps);

    Screen* screen_;
    Int16 CellW_ = 0;
    Int16 CellH_ = 0;
    Int16 SlideDir_ = 0;
    platform::BoundedArray2D<Int16, kGridColumns - 1, kGridRows - 1> Grid_;
    platform::BoundedArray<Int16, 0, kMaxTiles - 1> TilePos_;
    platform::BoundedArray<Int16, 0, kHistorySize - 1> MoveStack_;
    Int16 MoveCount_ = 0;
    Int16 CompMoves_ = 0;
    Int16 PlayerMoves_ = 0;
    Int16 ShuffleBase_ = 0;
    Flag Shuffling_ = platform::kFalse;
    Int16 LastMoved_ = -1;
    bool MixedByShuffle_ = false;  // a shuffle has moved a tile since the last layout
    Int32 PlayerSlides_ = 0;       // the player's slides since the last shuffle ended
    Int32 SolvedIn_ = 0;
};

std::string counterCaption(const char* text, Int16 value);

}  // namespace board
