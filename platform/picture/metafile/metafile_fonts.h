// SPDX-License-Identifier: GPL-2.0-or-later
// The fonts metafile text is drawn with: the faces a metafile names, mapped to a few
// installed families that are opened before the helper confines itself, so that drawing
// text afterwards opens no file.
#pragma once

#include <QFont>
#include <QString>

namespace platform::picture {

// Opens the font families metafile text may use. Call once, before confinement.
void prepareMetafileDrawing();

struct LogicalFont {
    double height = 0;   // negative: the em height; positive: the cell height; 0: default
    double width = 0;    // average character width; 0: the font's own
    int escapement = 0;  // tenths of a degree, counterclockwise
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 0;
    int pitchAndFamily = 0;
    QString face;
};

// The prepared family that stands in for the font, at no size yet.
QFont metafileFont(const LogicalFont& font);

// Text written in the font's character set (the bytes of an ANSI record).
QString metafileText(QByteArrayView bytes, int charset);

}  // namespace platform::picture
