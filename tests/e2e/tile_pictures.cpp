// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/tile_pictures.h"

#include <QPainter>
#include <array>
#include <sstream>

#include "tests/e2e/desktop.h"

namespace e2e {
namespace {

// The 24 colours whose channels are 40, 140 or 240, the greys left out.
QColor paletteColour(int k) {
    static const std::vector<QColor> palette = [] {
        constexpr std::array<int, 3> levels{40, 140, 240};
        std::vector<QColor> colours;
        for (int r : levels) {
            for (int g : levels) {
                for (int b : levels) {
                    if (r != g || g != b) colours.emplace_back(r, g, b);
                }
            }
        }
        return colours;
    }();
    return palette[k % palette.size()];
}

std::string describe(QPoint p, QColor seen, const std::string& wanted) {
    std::ostringstream out;
    out << "pixel (" << p.x() << ", " << p.y() << ") is " << seen.name().toStdString() << ", not "
        << wanted;
    return out.str();
}

}  // namespace

QImage TilePicture::image() const {
    QImage picture(columns * cellWidth, rows * cellHeight, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int k = 0; k < columns * rows; ++k) {
        painter.fillRect((k % columns) * cellWidth, (k / columns) * cellHeight, cellWidth,
                         cellHeight, colour(k));
    }
    return picture;
}

QColor TilePicture::colour(int tile) const {
    return paletteColour(tile + firstColour);
}

BoardLayout::BoardLayout(const TilePicture& picture)
    : picture_(picture), cells_((picture.columns + 1) * picture.rows, kEmpty) {
    for (int k = 0; k < picture.columns * picture.rows - 1; ++k) {
        at(k % picture.columns, k / picture.columns) = k;
    }
    at(picture.columns, picture.rows - 1) = picture.columns * picture.rows - 1;
}

void BoardLayout::move(int column, int row, int toColumn, int toRow) {
    at(toColumn, toRow) = at(column, row);
    at(column, row) = kEmpty;
}

QRect BoardLayout::cellRect(int column, int row) const {
    return {column * (picture_.cellWidth + 1), row * (picture_.cellHeight + 1), picture_.cellWidth,
            picture_.cellHeight};
}

std::vector<std::string> BoardLayout::mismatches(const QImage& client) const {
    std::vector<std::string> found;
    auto inside = [&](QPoint p) { return client.rect().contains(p); };
    for (int row = 0; row < picture_.rows; ++row) {
        for (int column = 0; column <= picture_.columns; ++column) {
            const int tile = cells_[row * (picture_.columns + 1) + column];
            const QRect cell = cellRect(column, row);
            const std::string where =
                tile == kEmpty ? "the ground" : "tile " + std::to_string(tile) + "'s colour";
            // The corners and the middle show the tile, or the ground where none is. The
            // corners are taken two pixels in: JPEG lets colours bleed one pixel across.
            const QRect inner = cell.adjusted(2, 2, -2, -2);
            for (QPoint p : {inner.topLeft(), inner.topRight(), inner.bottomLeft(),
                             inner.bottomRight(), inner.center()}) {
                const QColor seen = inside(p) ? client.pixelColor(p) : QColor();
                const bool right =
                    tile == kEmpty ? isGrey(seen) : near(seen, picture_.colour(tile));
                if (!right) found.push_back(describe(p, seen, where));
            }
            if (tile == kEmpty) continue;
            // One pixel further out on each side the tile has ended: it stands exactly there.
            const QPoint c = cell.center();
            for (QPoint p : {QPoint(cell.left() - 1, c.y()), QPoint(cell.right() + 1, c.y()),
                             QPoint(c.x(), cell.top() - 1), QPoint(c.x(), cell.bottom() + 1)}) {
                if (inside(p) && near(client.pixelColor(p), picture_.colour(tile))) {
                    found.push_back(describe(p, client.pixelColor(p), "outside " + where));
                }
            }
        }
    }
    // Below the board the ground, as in the gap, across the window: nothing left over
    // from a window that covered this one or from an earlier board.
    const QColor ground = client.pixelColor(cellRect(picture_.columns, 0).center());
    const int below = cellRect(0, picture_.rows).top() + 2;
    for (int x = 0; x < client.width() && below < client.height(); ++x) {
        if (!near(client.pixelColor(x, below), ground, 4)) {
            found.push_back(describe(QPoint(x, below), client.pixelColor(x, below), "the ground"));
            break;
        }
    }
    return found;
}

}  // namespace e2e
