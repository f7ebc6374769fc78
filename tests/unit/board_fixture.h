// SPDX-License-Identifier: GPL-2.0-or-later
// A board laid out as the main window lays it out, on a fake screen.
#pragma once

#include "board/board.h"
#include "fake_screen.h"
#include "platform/units.h"
#include "tests/support/scripted_random.h"

struct BoardFixture {
    FakeScreen screen;
    board::Board model{screen};

    // The board laid out as the main window does it, the tile views at their cells;
    // without `slideOut` the last tile stays home (as under Quick Solve).
    void layOut(int columns, int rows, int cellW = 80, int cellH = 75, bool slideOut = true) {
        model.xx = columns;
        model.yy = rows;
        const platform::Flag solveMode = model.SolveMode;
        if (!slideOut) model.SolveMode = platform::kTrue;
        constexpr float kTwips = platform::kTwipsPerPixel;
        model.layOut(cellW, cellH, [&] {
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    screen.left[r * columns + c] = kTwips * (cellW + 1) * c;
                    screen.top[r * columns + c] = kTwips * (cellH + 1) * r;
                }
            }
        });
        model.SolveMode = solveMode;
    }

    // Gaps within the current bordered board.
    int gapCount() const {
        int gaps = 0;
        for (int c = 0; c <= model.xx.value() + 2; ++c)
            for (int r = 0; r <= model.yy.value() + 1; ++r) gaps += model.Grid(c, r) != 0;
        return gaps;
    }
    // Code of the cell that holds the gap.
    int gapCode() const {
        for (int c = 0; c <= model.xx.value() + 2; ++c)
            for (int r = 0; r <= model.yy.value() + 1; ++r)
                if (model.Grid(c, r) != 0) return r * (model.xx.value() + 2) + c;
        return -1;
    }
    // A tile that borders the gap, other than `not`.
    int movableTile(int notThis = -1) const {
        const int stride = model.xx.value() + 2;
        const int gap = gapCode();
        for (int t = 0; t < model.xx.value() * model.yy.value(); ++t) {
            const int p = model.TilePos(t).value();
            const bool beside =
                p == gap - 1 || p == gap + 1 || p == gap - stride || p == gap + stride;
            if (beside && t != notThis) return t;
        }
        return -1;
    }
};
