// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures of flat-coloured cells, whose tiles can be told apart and found on
// a screenshot, and the board a screenshot should show.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <string>
#include <vector>

namespace e2e {

// columns x rows cells of cellWidth x cellHeight pixels; cell k is coloured
// with palette colour k + firstColour. No colour is grey, any two are far apart.
struct TilePicture {
    int columns;
    int rows;
    int cellWidth;
    int cellHeight;
    int firstColour = 0;

    QImage image() const;
    QColor colour(int tile) const;
};

// 400 x 320 pixels: on the 5 x 4 board cells of 80 x 80, whole JPEG blocks.
inline const TilePicture kStartUpPicture{5, 4, 80, 80};

// What the board shows: for every cell of the board and of the outside column
// to its right, row by row, the tile that stands there or kEmpty.
class BoardLayout {
public:
    static constexpr int kEmpty = -1;
    // After start-up: every tile at home but the last, which is in the outside slot.
    explicit BoardLayout(const TilePicture& picture);

    // Moves the tile at (column, row) to (toColumn, toRow).
    void move(int column, int row, int toColumn, int toRow);
    // Where the tile view at (column, row) stands in the client area.
    QRect cellRect(int column, int row) const;
    // What in the screenshot of the client area differs from the layout.
    std::vector<std::string> mismatches(const QImage& client) const;

private:
    int& at(int column, int row) { return cells_[row * (picture_.columns + 1) + column]; }

    TilePicture picture_;
    std::vector<int> cells_;
};

}  // namespace e2e
