// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/metafile/metafile_fonts.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <array>
#include <vector>

namespace platform::picture {
namespace {

// Maps the fonts a metafile asks for onto four families and turns its 8-bit text into Unicode. The
// preparation step opens the families in advance and keeps them in a static list. Later requests
// choose a family by character set, face name and finally pitch bits, and the caller still has to
// set the size. Text decoding yields one character per byte, so per-character spacing read from a
// record still lines up.
const QString kSans = QStringLiteral("Liberation Sans");
const QString kSerif = QStringLiteral("Liberation Serif");
const QString kMono = QStringLiteral("Liberation Mono");
const QString kSymbol = QStringLiteral("DejaVu Sans");

constexpr int kSymbolCharset = 2;
constexpr int kFamilyRoman = 0x10;
constexpr int kFamilyModern = 0x30;
constexpr int kFixedPitch = 1;

// The fonts opened before confinement stay alive, and with them their open font files.
std::vector<QFont>& preparedFonts() {
    static std::vector<QFont> fonts;
    return fonts;
}

// The symbol test comes first, so character set 2 wins over any face name. After that the
// lower-cased name is searched for known fragments.
QString familyFor(const LogicalFont& font) {
    const QString face = font.face.trimmed().toLower();
    if (font.charset == kSymbolCharset || face == u"symbol" || face.startsWith(u"wingdings"))
        return kSymbol;
    static const std::array<const char*, 12> serif = {
        "times",        "roman",    "serif",   "georgia", "cambria",      "garamond",
        "book antiqua", "palatino", "century", "bookman", "nimbus roman", "liberation serif"};
    static const std::array<const char*, 9> mono = {
        "courier",  "mono",     "consolas", "lucida console",
        "fixedsys", "terminal", "modern",   "lucida sans typewriter",
        "andale"};
    // Fixed-pitch fragments are tried before serif ones, so a name holding both "modern" and
    // "roman" gets the mono family.
    for (const char* name : mono)
        if (face.contains(QLatin1StringView(name))) return kMono;
    // The "sans" exclusion keeps "MS Sans Serif" out of the serif family although its name
    // contains "serif"; it falls through to the sans one.
    for (const char* name : serif)
        if (face.contains(QLatin1StringView(name)) && !face.contains(u"sans")) return kSerif;
    // The family and pitch bits count only when the name says nothing; an unrecognised name gets
    // the sans family whatever they hold.
    if (face.isEmpty() || face == u"system") {
        if ((font.pitchAndFamily & 0xF0) == kFamilyRoman) return kSerif;
        if ((font.pitchAndFamily & 0xF0) == kFamilyModern ||
            (font.pitchAndFamily & 3) == kFixedPitch)
            return kMono;
    }
    return kSans;
}

}  // namespace

void prepareMetafileDrawing() {
    // A filled list marks the work as done, so a repeated call returns at once.
    if (!preparedFonts().empty()) return;
    // Bitmaps inside metafiles may be JPEG or GIF files, whose readers are Qt's plugins.
    for (const char* format : {"jpeg", "gif"}) {
        QBuffer empty;
        empty.open(QIODevice::ReadOnly);
        QImageReader reader(&empty, format);
        // The result does not matter: asking is what makes Qt look up and load the reader plugin
        // for the format.
        reader.canRead();
    }
    for (const QString& family : {kSans, kSerif, kMono, kSymbol}) {
        // Bit 0 is bold and bit 1 italic, so 3 is bold italic, and the four families give 16
        // fonts.
        for (const int style : {0, 1, 2, 3}) {
            QFont font(family);
            font.setBold(style & 1);
            font.setItalic(style & 2);
            font.setStyleStrategy(QFont::NoFontMerging);
            font.setPixelSize(12);
            QFontMetricsF(font).height();  // opens the font's file
            preparedFonts().push_back(font);
        }
    }
}

QFont metafileFont(const LogicalFont& logical) {
    QFont font(familyFor(logical));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferAntialias));
    // Weight 0 means unspecified and becomes 400; other values are held to 100..900, so 1000
    // becomes 900.
    font.setWeight(static_cast<QFont::Weight>(
        std::clamp(logical.weight == 0 ? 400 : logical.weight, 100, 900)));
    font.setItalic(logical.italic);
    font.setUnderline(logical.underline);
    font.setStrikeOut(logical.strikeOut);
    // Without kerning a glyph's advance does not depend on its neighbour.
    font.setKerning(false);
    return font;
}

QString metafileText(QByteArrayView bytes, int charset) {
    // Windows-1252's letters where Latin-1 has control codes.
    static constexpr std::array<char16_t, 32> k1252 = {
        0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    // The buffer starts uninitialised, which is sound because the loop writes one character for
    // each byte.
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = byte >= 0x80 && byte < 0xA0 && charset != kSymbolCharset
                      ? QChar(k1252[byte - 0x80])
                      : QChar(byte);
    }
    if (charset == kSymbolCharset) {
        // The Symbol font's letters and signs, where its face is not at hand.
        static const QString greekUpper = QStringLiteral(u"ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ");
        static const QString greekLower = QStringLiteral(u"αβχδεφγηιϕκλμνοπθρστυϖωξψζ");
        // 0xA0..0xFF
        static const QString high = QStringLiteral(
            u"€ϒ′≤⁄∞ƒ♣♦♥♠↔←↑→↓°±″≥×∝∂•÷≠≡≈…⏐⎯↵ℵℑℜ℘⊗⊕∅∩∪⊃⊇⊄⊂⊆∈∉∠∇®©™∏√⋅¬∧∨⇔⇐⇑⇒⇓"
            u"◊〈®©™∑⎛⎜⎝⎡⎢⎣⎧⎨⎩⎪ 〉∫⌠⎮⌡⎞⎟⎠⎤⎥⎦⎫⎬⎭ ");
        for (QChar& c : text) {
            const char16_t u = c.unicode();
            // The tables run in letter order, so 'b' is entry 1 of the lower-case one and becomes
            // β.
            if (u >= u'A' && u <= u'Z')
                c = greekUpper[u - u'A'];
            else if (u >= u'a' && u <= u'z')
                c = greekLower[u - u'a'];
            else if (u >= 0xA0 && u - 0xA0 < high.size())
                c = high[u - 0xA0];
            else if (u == u'-')
                c = QChar(0x2212);
            else if (u == u'*')
                c = QChar(0x2217);
        }
    }
    return text;
}

}  // namespace platform::picture
