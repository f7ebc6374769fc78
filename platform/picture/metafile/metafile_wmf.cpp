// SPDX-License-Identifier: GPL-2.0-or-later
// WMF records, played onto the device context. The placeable header's bounds (or, in a
// file without one, the window the file sets) fill the picture.
#include <QPolygonF>
#include <cmath>

#include "platform/picture/metafile/metafile_canvas.h"
#include "platform/picture/metafile/metafile_dib.h"
#include "platform/picture/metafile/metafile_player.h"
#include "platform/picture/metafile_header.h"

namespace platform::picture {
namespace {

// Plays a WMF file into an image by walking its records, each a 32-bit size in words, a 16-bit
// function and parameters. The entry point checks the header, settles the frame and natural size,
// and builds the transform from frame to picture. The player then turns each record into calls on
// the canvas, which holds the device context and the object table. Records depend on earlier ones,
// since objects are named by index and drawing uses the current state. A damaged record structure
// ends the drawing, while a record with short parameters is only skipped.
constexpr qsizetype kRecordHeaderBytes = 6;
constexpr qsizetype kMetaHeaderBytes = 18;
// Files without a placeable header are taken to be in twips when they set a window, as most
// such files are, and in pixels when they draw in the default mapping.
constexpr double kUnplaceableUnitsPerInch = 1440;
// Replaces the twips figure when the frame comes from the drawing records instead of a window.
constexpr double kPixelUnitsPerInch = 96;
// The width of a character against the font's height, for the extent of text.
constexpr double kCharacterWidthPerHeight = 0.55;
constexpr double kMillimetresPerInch = 25.4;

// The values match the function word of a record, and the 16-bit underlying type lets that word be
// compared with them without a cast.
enum Function : std::uint16_t {
    Eof = 0x0000,
    SetBkColor = 0x0201,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetRop2 = 0x0104,
    SetPolyFillMode = 0x0106,
    SetTextCharExtra = 0x0108,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    SetViewportOrg = 0x020D,
    SetViewportExt = 0x020E,
    OffsetWindowOrg = 0x020F,
    ScaleWindowExt = 0x0410,
    OffsetViewportOrg = 0x0211,
    ScaleViewportExt = 0x0412,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    ExcludeClipRect = 0x0415,
    IntersectClipRect = 0x0416,
    Arc = 0x0817,
    Ellipse = 0x0418,
    Pie = 0x081A,
    Rectangle = 0x041B,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    SaveDc = 0x001E,
    SetPixel = 0x041F,
    OffsetClipRgn = 0x0220,
    TextOut = 0x0521,
    BitBlt = 0x0922,
    StretchBlt = 0x0B23,
    Polygon = 0x0324,
    Polyline = 0x0325,
    RestoreDc = 0x0127,
    FillRegion = 0x0228,
    FrameRegion = 0x0429,
    InvertRegion = 0x012A,
    PaintRegion = 0x012B,
    SelectClipRegion = 0x012C,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    Chord = 0x0830,
    ExtTextOut = 0x0A32,
    SetDibToDev = 0x0D33,
    SelectPalette = 0x0234,
    PolyPolygon = 0x0538,
    DibBitBlt = 0x0940,
    DibStretchBlt = 0x0B41,
    DibCreatePatternBrush = 0x0142,
    StretchDib = 0x0F43,
    DeleteObject = 0x01F0,
    CreatePalette = 0x00F7,
    CreatePatternBrush = 0x01F9,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    CreateRegion = 0x06FF,
};

// Either of these option bits means that an ExtTextOut record carries a rectangle before its
// string.
constexpr std::uint16_t kTextOpaqueOrClipped = 0x0006;

// One record's parameters (after its size and function), read as 16-bit words.
class Params {
public:
    explicit Params(RecordBytes bytes) : bytes_(bytes) {}
    // An odd trailing byte is not counted.
    qsizetype words() const { return bytes_.size() / 2; }
    // Words are signed by default because coordinates and extents may be negative; counts, indices
    // and flags are mostly read through u16.
    std::int16_t operator[](qsizetype word) const { return bytes_.i16(2 * word); }
    std::uint16_t u16(qsizetype word) const { return bytes_.u16(2 * word); }
    std::uint32_t u32(qsizetype word) const { return bytes_.u32(2 * word); }
    // Records store y before x, so the words 10, 20 give the point (20, 10).
    QPointF point(qsizetype word) const {
        return {double((*this)[word + 1]), double((*this)[word])};
    }
    // Four words in the file's order: bottom, right, top, left.
    QRectF box(qsizetype word) const {
        return QRectF(QPointF((*this)[word + 3], (*this)[word + 2]),
                      QPointF((*this)[word + 1], (*this)[word]));
    }
    const RecordBytes& bytes() const { return bytes_; }
    RecordBytes from(qsizetype word) const {
        return bytes_.slice(2 * word, bytes_.size() - 2 * word);
    }

private:
    RecordBytes bytes_;
};

// Point arrays hold x before y, the reverse of Params::point. The count is checked against the
// record before anything is reserved, so a negative or overlong one throws instead of allocating.
QPolygonF points(const Params& p, qsizetype word, qsizetype count) {
    if (count < 0 || !p.bytes().has(2 * word, count * 4)) throw MetafileDamaged{};
    QPolygonF polygon;
    polygon.reserve(count);
    for (qsizetype i = 0; i < count; ++i) polygon << QPointF(p[word + 2 * i], p[word + 2 * i + 1]);
    return polygon;
}

QPainterPath regionPath(const Params& p) {
    // nextInChain, type, object count (2 words), size, scan count, max scan, bounds, scans.
    const int scans = p.u16(6);
    QPainterPath region;
    // With winding fill, rectangles that overlap add up instead of cancelling each other.
    region.setFillRule(Qt::WindingFill);
    qsizetype word = 11;
    for (int s = 0; s < scans; ++s) {
        // A scan is a count, top, bottom, that many x values taken in left and right pairs, and a
        // closing word. With a count of 2 it takes 6 words, hence the step of 4 + count.
        const int count = p.u16(word);
        const double top = p[word + 1], bottom = p[word + 2];
        for (int i = 0; i + 1 < count; i += 2)
            region.addRect(QRectF(QPointF(p[word + 3 + i], top), QPointF(p[word + 4 + i], bottom)));
        word += 4 + count;
    }
    if (scans == 0) region.addRect(p.box(7).normalized());
    return region;
}

// Style 1 gives a null brush and 2 a hatched one; other styles keep the default kind with the
// given colour. The hatch is stored only for style 2.
GdiBrush brushFrom(std::uint16_t style, std::uint32_t colour, std::uint16_t hatch) {
    GdiBrush brush;
    brush.colour = colourRef(colour);
    if (style == 1) brush.kind = GdiBrush::Kind::Null;
    if (style == 2) {
        brush.kind = GdiBrush::Kind::Hatch;
        brush.hatch = hatch;
    }
    return brush;
}

// A null image yields a default brush rather than an error, so the create record still adds an
// object and takes its place in the table.
GdiBrush patternBrush(QImage pattern) {
    GdiBrush brush;
    if (pattern.isNull()) return brush;
    brush.kind = GdiBrush::Kind::Pattern;
    brush.pattern = std::move(pattern);
    return brush;
}

// A device-dependent bitmap (Bitmap16): only monochrome and true-colour ones are drawn.
QImage bitmap16(const RecordBytes& header, const RecordBytes& bytes) {
    // The header is passed apart from the pixels because their distance differs: blits have the
    // rows 10 bytes in, pattern brushes 32.
    const int width = header.i16(2), height = header.i16(4), rowBytes = header.i16(6);
    const int bits = header.u8(9);
    // The product is taken in 64 bits and capped at 2^24 pixels, which bounds the image allocated
    // below.
    if (width <= 0 || height <= 0 || rowBytes <= 0 || qint64{width} * height > (1 << 24)) return {};
    const qsizetype start = 0;
    // The rows must all be present before the image is allocated.
    bytes.need(start, qsizetype{rowBytes} * height);
    if (bits != 1 && bits != 24 && bits != 32) return {};
    // A row must be long enough for its pixels, or the reads below would run into the next row.
    // Ten pixels at 24 bits need 240 bits, so at least 30 bytes.
    if (qint64{rowBytes} * 8 < qint64{width} * bits) return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const qsizetype row = start + qsizetype{y} * rowBytes;
        for (int x = 0; x < width; ++x) {
            if (bits == 1) {
                // The leftmost pixel is the highest bit: x = 9 is in byte 1, shifted down by 6. A
                // set bit is white.
                out[x] = (bytes.u8(row + x / 8) >> (7 - x % 8)) & 1 ? qRgb(255, 255, 255)
                                                                    : qRgb(0, 0, 0);
            } else {
                const qsizetype at = row + qsizetype{x} * (bits / 8);
                // Bytes are stored blue, green, red; at 32 bits the fourth one is ignored.
                out[x] = qRgb(bytes.u8(at + 2), bytes.u8(at + 1), bytes.u8(at));
            }
        }
    }
    return image;
}

// The first five words are numbers, of which word 3 is not read; from byte 10 on the fields are
// single bytes.
LogicalFont fontFrom(const Params& p) {
    LogicalFont font;
    font.height = p[0];
    font.width = p[1];
    font.escapement = p[2];
    font.weight = p[4];
    const RecordBytes& b = p.bytes();
    font.italic = b.u8(10) != 0;
    font.underline = b.u8(11) != 0;
    font.strikeOut = b.u8(12) != 0;
    font.charset = b.u8(13);
    font.pitchAndFamily = b.u8(17);
    QByteArray face;
    // The face name ends at a zero byte, after 32 bytes or at the end of the record, whichever
    // comes first.
    for (qsizetype i = 18; i < std::min<qsizetype>(b.size(), 18 + 32) && b.u8(i) != 0; ++i)
        face += char(b.u8(i));
    font.face = QString::fromLatin1(face);
    return font;
}

class WmfPlayer {
public:
    // The canvas is held by reference and must outlive the player.
    WmfPlayer(GdiCanvas& canvas) : canvas_(canvas) {}
    void play(std::uint16_t function, const Params& p);

private:
    DeviceContext& dc() { return canvas_.dc(); }
    // Called after a change to the map mode, origins or extents, so that the canvas can take up
    // the new mapping.
    void mapping() { canvas_.stateChanged(); }
    // Null when the slot is empty or holds another kind of object, so callers must test it before
    // use.
    const QPainterPath* region(std::uint16_t index) const {
        const GdiObject* object = canvas_.object(index);
        return object ? std::get_if<QPainterPath>(object) : nullptr;
    }
    const GdiBrush* brush(std::uint16_t index) const {
        const GdiObject* object = canvas_.object(index);
        return object ? std::get_if<GdiBrush>(object) : nullptr;
    }
    void text(QPointF at, QByteArrayView bytes, std::uint16_t options, std::optional<QRectF> rect,
              std::vector<double> dx) {
        // Bytes are decoded with the character set of the font selected at this moment, so the
        // font must be selected before the text record.
        canvas_.text(at, metafileText(bytes, dc().font.charset), dx, options, rect);
    }
    void dibBlit(const Params& p, bool stretch, bool withSource);

    GdiCanvas& canvas_;
};

// Serves both DIB records and the bitmap-less form of the device-dependent ones. The word position
// moves along because the stretch form adds a source size and the form without a bitmap adds a
// reserved word.
void WmfPlayer::dibBlit(const Params& p, bool stretch, bool withBitmap) {
    const std::uint32_t rop = p.u32(0);
    // rop, [source size], source origin, [reserved], destination size, destination origin.
    qsizetype w = 2;
    QSizeF sourceSize;
    if (stretch) {
        sourceSize = QSizeF(p[w + 1], p[w]);
        w += 2;
    }
    const QPointF sourceOrigin = p.point(w);
    w += withBitmap ? 2 : 3;
    const QSizeF size(p[w + 1], p[w]);
    const QPointF origin = p.point(w + 2);
    // The plain form has no source size, so the source is as large as the destination and nothing
    // is scaled.
    if (!stretch) sourceSize = size;
    const QRectF destination(origin, size);
    // With no bitmap the operation involves only the brush and the destination, so the source
    // fields are dropped.
    if (!withBitmap) return canvas_.patternBlit(destination, rop);
    const QImage source = packedDibImage(p.from(w + 4));
    canvas_.blit(destination, source, QRectF(sourceOrigin, sourceSize), rop);
}

// Carries out one record. State records change the device context, create records add objects, and
// drawing records build a path or image and hand it to the canvas. Reading past the parameters is
// left to throw, and the caller skips that record.
void WmfPlayer::play(std::uint16_t function, const Params& p) {
    const auto rectangle = [&](QRectF box) {
        QPainterPath path;
        path.addRect(box.normalized());
        return path;
    };
    switch (function) {
        case SetBkColor:
            dc().backgroundColour = colourRef(p.u32(0));
            break;
        case SetBkMode:
            dc().opaqueBackground = p.u16(0) == 2;
            break;
        case SetMapMode:
            // A mode outside 1..8 leaves the current one in place, so the enum never takes a value
            // from outside that range.
            if (p.u16(0) >= 1 && p.u16(0) <= 8) dc().mapMode = MapMode(p.u16(0));
            mapping();
            break;
        case SetRop2:
            dc().rop2 = p.u16(0);
            break;
        case SetPolyFillMode:
            dc().fillRule = p.u16(0) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
            break;
        case SetTextCharExtra:
            dc().textCharExtra = p[0];
            break;
        case SetTextColor:
            dc().textColour = colourRef(p.u32(0));
            break;
        case SetTextAlign:
            dc().textAlign = p.u16(0);
            break;
        case SetWindowOrg:
            dc().windowOrigin = p.point(0);
            mapping();
            break;
        case SetWindowExt:
            // Extents come height first, like points.
            dc().windowExtent = QSizeF(p[1], p[0]);
            mapping();
            break;
        case SetViewportOrg:
            dc().viewportOrigin = p.point(0);
            mapping();
            break;
        case SetViewportExt:
            dc().viewportExtent = QSizeF(p[1], p[0]);
            mapping();
            break;
        case OffsetWindowOrg:
            dc().windowOrigin += p.point(0);
            mapping();
            break;
        case OffsetViewportOrg:
            dc().viewportOrigin += p.point(0);
            mapping();
            break;
        case ScaleWindowExt:
        case ScaleViewportExt: {
            QSizeF& extent = function == ScaleWindowExt ? dc().windowExtent : dc().viewportExtent;
            // The words are the y divisor, y factor, x divisor and x factor. A zero divisor leaves
            // the extent as it is. With p[3] = 3 and p[2] = 2, a width of 100 becomes 150.
            if (p[0] != 0 && p[2] != 0)
                extent = QSizeF(extent.width() * p[3] / p[2], extent.height() * p[1] / p[0]);
            mapping();
            break;
        }
        case MoveTo:
            canvas_.moveTo(p.point(0));
            break;
        case LineTo:
            canvas_.lineTo(p.point(0));
            break;
        case ExcludeClipRect:
            canvas_.excludeClip(p.box(0));
            break;
        case IntersectClipRect:
            canvas_.intersectClip(p.box(0));
            break;
        case OffsetClipRgn:
            canvas_.offsetClip(p.point(0));
            break;
        case Rectangle:
            canvas_.drawShape(rectangle(p.box(0)), true, true);
            break;
        case Ellipse: {
            QPainterPath path;
            path.addEllipse(p.box(0).normalized());
            canvas_.drawShape(path, true, true);
            break;
        }
        case RoundRect: {
            QPainterPath path;
            // The first two words are the height and width of the corner ellipse, halved here
            // because Qt takes radii: a width of 20 gives a radius of 10.
            path.addRoundedRect(p.box(2).normalized(), std::abs(p[1]) / 2.0, std::abs(p[0]) / 2.0);
            canvas_.drawShape(path, true, true);
            break;
        }
        case Arc:
        case Pie:
        case Chord: {
            const QRectF box = p.box(4);
            // The box follows the two points, of which the one stored second is passed first.
            QPainterPath path = canvas_.arc(box, p.point(2), p.point(0), true);
            if (function == Pie) {
                // A pie runs to the centre and closes, giving two straight sides; a chord closes
                // straight from end to start. An arc stays open and is not filled.
                path.lineTo(box.center());
                path.closeSubpath();
            } else if (function == Chord) {
                path.closeSubpath();
            }
            canvas_.drawShape(path, function != Arc, true);
            break;
        }
        case Polygon:
        case Polyline: {
            QPainterPath path;
            path.addPolygon(points(p, 1, p[0]));
            // addPolygon leaves the outline open, so a polygon needs closing for its last edge to
            // be stroked; a polyline stays open and unfilled.
            if (function == Polygon) path.closeSubpath();
            canvas_.drawShape(path, function == Polygon, true);
            break;
        }
        case PolyPolygon: {
            const int polygons = p.u16(0);
            // The point counts of all the polygons come before the first point. With counts 3 and
            // 4, the points start at word 3 and the second polygon at word 3 + 6 = 9.
            qsizetype word = 1 + polygons;
            QPainterPath path;
            for (int i = 0; i < polygons; ++i) {
                const int count = p.u16(1 + i);
                path.addPolygon(points(p, word, count));
                path.closeSubpath();
                word += 2 * count;
            }
            // The polygons are drawn as one path so that the fill rule works across them and inner
            // outlines can cut holes.
            canvas_.drawShape(path, true, true);
            break;
        }
        case SaveDc:
            canvas_.saveDc();
            break;
        case RestoreDc:
            // Passed signed, since in GDI a negative number counts back from the latest save.
            canvas_.restoreDc(p[0]);
            break;
        case SetPixel:
            canvas_.setPixel(p.point(2), colourRef(p.u32(0)));
            break;
        case TextOut: {
            const int count = std::max<int>(0, p[0]);
            // The string is padded to a whole word and the position follows it: 5 characters take
            // 3 words, so the point is at word 4.
            const qsizetype after = 1 + (count + 1) / 2;
            text(p.point(after),
                 p.from(1).view().first(std::min<qsizetype>(count, p.from(1).size())), 0,
                 std::nullopt, {});
            break;
        }
        case ExtTextOut: {
            const int count = std::max<int>(0, p[2]);
            const std::uint16_t options = p.u16(3);
            qsizetype word = 4;
            std::optional<QRectF> rect;
            if (options & kTextOpaqueOrClipped) {
                // This rectangle is stored left, top, right, bottom, unlike the reversed order
                // that Params::box reads.
                rect = QRectF(QPointF(p[4], p[5]), QPointF(p[6], p[7]));
                word += 4;
            }
            const RecordBytes chars = p.from(word);
            const QByteArrayView bytes =
                chars.view().first(std::min<qsizetype>(count, chars.size()));
            word += (count + 1) / 2;
            std::vector<double> dx;
            // Spacing is used only when there is a value for each character; otherwise the list
            // stays empty. With a rectangle and 3 characters, the string is at word 8 and the
            // spacing at 10, so 13 words are needed.
            if (p.words() >= word + count)
                for (int i = 0; i < count; ++i) dx.push_back(p[word + i]);
            text(p.point(0), bytes, options, rect, dx);
            break;
        }
        case PatBlt:
            canvas_.patternBlit(QRectF(p.point(4), QSizeF(p[3], p[2])), p.u32(0));
            break;
        case BitBlt:
        case StretchBlt: {
            const bool stretch = function == StretchBlt;
            const qsizetype plain = stretch ? 11 : 9;  // words without a bitmap
            // A record no longer than its fixed fields holds no bitmap: 9 words, or 11 with a
            // source size, both counting the reserved word.
            if (p.words() <= plain) {
                dibBlit(p, stretch, false);
                break;
            }
            qsizetype w = 2;
            QSizeF sourceSize;
            if (stretch) {
                sourceSize = QSizeF(p[w + 1], p[w]);
                w += 2;
            }
            const QPointF sourceOrigin = p.point(w);
            const QSizeF size(p[w + 3], p[w + 2]);
            // Without a source size the copy is one to one.
            if (!stretch) sourceSize = size;
            const RecordBytes bitmap = p.from(w + 6);
            canvas_.blit(QRectF(p.point(w + 4), size),
                         bitmap16(bitmap, bitmap.slice(10, bitmap.size() - 10)),
                         QRectF(sourceOrigin, sourceSize), p.u32(0));
            break;
        }
        case DibBitBlt:
        case DibStretchBlt: {
            const bool stretch = function == DibStretchBlt;
            dibBlit(p, stretch, p.words() > (stretch ? 11 : 9));
            break;
        }
        case StretchDib: {
            // rop, usage, source size, source origin, destination size, destination origin.
            const QRectF source(p.point(5), QSizeF(p[4], p[3]));
            const QRectF destination(p.point(9), QSizeF(p[8], p[7]));
            canvas_.blit(destination, packedDibImage(p.from(11)), source, p.u32(0));
            break;
        }
        case SetDibToDev: {
            // usage, scan count, start scan, source origin, size, destination origin.
            const QSizeF size(p[6], p[5]);
            // Source and destination share one size, so the bitmap is not stretched. The record
            // carries no raster operation, so a fixed one is passed.
            canvas_.blit(QRectF(p.point(7), size), packedDibImage(p.from(9)),
                         QRectF(p.point(3), size), 0x00CC0020);
            break;
        }
        case FillRegion:
            // Both indices must name objects of the right kind, otherwise nothing is drawn.
            if (region(p.u16(0)) && brush(p.u16(1)))
                canvas_.fillWith(*region(p.u16(0)), *brush(p.u16(1)));
            break;
        case PaintRegion:
            if (region(p.u16(0))) canvas_.fillWith(*region(p.u16(0)), dc().brush);
            break;
        case InvertRegion:
            if (region(p.u16(0))) canvas_.invert(*region(p.u16(0)));
            break;
        case FrameRegion:
            if (region(p.u16(0)) && brush(p.u16(1))) {
                const QPainterPath& shape = *region(p.u16(0));
                QPainterPathStroker stroker;
                // A stroke is centred on the outline, so it is made twice as wide and then cut to
                // the region, leaving the inner half. A frame width of 3 strokes 6 and keeps 3
                // inside; zero counts as 1.
                stroker.setWidth(2 * std::max<int>(1, std::abs(p[3])));
                canvas_.fillWith(stroker.createStroke(shape).intersected(shape), *brush(p.u16(1)));
            }
            break;
        case SelectClipRegion: {
            const QPainterPath* chosen = region(p.u16(0));
            // The region is mapped to picture coordinates now, so later mapping changes do not
            // move the clip. An index that names no region passes no shape.
            canvas_.combineClip(
                chosen ? std::optional(canvas_.logicalToPicture().map(*chosen)) : std::nullopt, 5);
            break;
        }
        case SelectObject: {
            // Regions are selected through SelectClipRegion; selecting one here clips too.
            canvas_.selectObject(p.u16(0));
            break;
        }
        case DeleteObject:
            canvas_.deleteObject(p.u16(0));
            break;
        case CreatePenIndirect: {
            GdiPen pen;
            pen.style = p.u16(0);
            // The width is the x part of a two-word point, which is why the colour starts at word
            // 3.
            pen.width = std::abs(p[1]);
            pen.colour = colourRef(p.u32(3));
            canvas_.addObject(pen);
            break;
        }
        case CreateBrushIndirect:
            canvas_.addObject(brushFrom(p.u16(0), p.u32(1), p.u16(3)));
            break;
        case DibCreatePatternBrush:
            // The first two words, style and colour usage, are skipped; the packed bitmap follows.
            canvas_.addObject(patternBrush(packedDibImage(p.from(2))));
            break;
        case CreatePatternBrush: {
            // A Bitmap16 header, its pointer and 18 reserved bytes, then the pattern's rows.
            constexpr qsizetype kPatternAt = 32;
            GdiBrush brush = patternBrush(bitmap16(p.bytes(), p.from(kPatternAt / 2)));
            // The bit depth is kept as a flag because the converted pattern no longer shows that
            // it was monochrome.
            brush.monochrome = p.bytes().u8(9) == 1;
            canvas_.addObject(std::move(brush));
            break;
        }
        case CreateFontIndirect:
            canvas_.addObject(fontFrom(p));
            break;
        case CreateRegion:
            canvas_.addObject(regionPath(p));
            break;
        case CreatePalette:
            // A placeholder: palettes take a slot in the object table too, and without it the
            // indices of later objects would shift.
            canvas_.addObject(GdiPalette{});
            break;
        default:
            break;  // records that draw nothing, or that the player leaves out
    }
}

// The window a file without a placeable header sets first, or else the extent of the
// points its drawing records give.
std::optional<QRectF> unplaceableFrame(const RecordBytes& file, qsizetype start,
                                       double* unitsPerInch) {
    std::optional<QPointF> origin;
    std::optional<QSizeF> extent;
    QRectF drawn;
    // A text height to estimate with until a font record gives one.
    double fontHeight = 12;
    for (qsizetype offset = start; offset + kRecordHeaderBytes <= file.size();) {
        const qint64 words = file.u32(offset);
        const std::uint16_t function = file.u16(offset + 4);
        // The scan stops quietly at a bad record and uses what it has gathered; the drawing pass
        // is the one that throws. Refusing sizes under 3 words also ensures that the offset
        // advances.
        if (function == Eof || words < 3 || words * 2 > file.size() - offset) break;
        const Params p(file.slice(offset + kRecordHeaderBytes, words * 2 - kRecordHeaderBytes));
        try {
            // Only the first origin and the first extent count, even if the file changes its
            // window later.
            if (function == SetWindowOrg && !origin) origin = p.point(0);
            if (function == SetWindowExt && !extent) extent = QSizeF(p[1], p[0]);
            // The height comes from the font created last, whether or not it is selected.
            if (function == CreateFontIndirect && p[0] != 0) fontHeight = std::abs(p[0]);
            if (function == TextOut || function == ExtTextOut) {
                const int count = std::max<int>(0, p[function == TextOut ? 0 : 2]);
                const QPointF at = function == TextOut ? p.point(1 + (count + 1) / 2) : p.point(0);
                // The width is an estimate: 10 characters at height 12 give 10 * 12 * 0.55 = 66.
                drawn |=
                    QRectF(at, QSizeF(count * fontHeight * kCharacterWidthPerHeight, fontHeight));
            }
            // The point gets a 1 by 1 size because uniting QRectF values ignores a null rectangle.
            if (function == MoveTo || function == LineTo) drawn |= QRectF(p.point(0), QSizeF(1, 1));
            if (function == Polygon || function == Polyline)
                drawn |= points(p, 1, p[0]).boundingRect();
            if (function == Rectangle || function == Ellipse) drawn |= p.box(0).normalized();
        } catch (const MetafileDamaged&) {
        }
        offset += words * 2;
    }
    // A window wins over the drawn extent. Its sides may be negative, for a flipped axis, but not
    // zero, since the caller divides by them.
    if (extent && extent->width() != 0 && extent->height() != 0)
        return QRectF(origin.value_or(QPointF()), *extent);
    *unitsPerInch = kPixelUnitsPerInch;
    // Valid means that both sides are above zero; with nothing usable drawn, the caller reports
    // the file as damaged.
    if (drawn.isValid()) return drawn;
    return std::nullopt;
}

}  // namespace

// Measures first and draws second: frame and natural size must be known before the picture can be
// allocated and the transform built.
QImage drawWmf(const RecordBytes& file, QSize fitWithin, double scale) {
    const bool placeable = file.has(0, 4) && file.u32(0) == kPlaceableMetafileKey;
    const qsizetype headerAt = placeable ? kPlaceableHeaderBytes : 0;
    file.need(headerAt, kMetaHeaderBytes);
    const std::uint16_t headerWords = file.u16(headerAt + 2);
    // The header gives its own size in words, and 9 is the 18 bytes required above.
    if (headerWords != 9) throw MetafileDamaged{};
    const int objectCount = file.u16(headerAt + 10);
    const qsizetype start = headerAt + kMetaHeaderBytes;

    QRectF frame;
    QSizeF natural;
    double unitsPerInch = kUnplaceableUnitsPerInch;
    if (placeable) {
        frame = QRectF(QPointF(file.i16(6), file.i16(8)), QPointF(file.i16(10), file.i16(12)));
        const auto size = metafileNaturalSize(PictureKind::Wmf, file.view());
        // A reversed frame is accepted, but a zero side would be a division by zero in the scale
        // below.
        if (!size || frame.width() == 0 || frame.height() == 0) throw MetafileDamaged{};
        natural = QSizeF(size->width, size->height);
        unitsPerInch = file.u16(14);
    } else {
        const auto found = unplaceableFrame(file, start, &unitsPerInch);
        if (!found) throw MetafileDamaged{};
        frame = *found;
        // Sides are made positive for the size, while the frame keeps its signs for the transform.
        natural = QSizeF(std::abs(frame.width()), std::abs(frame.height())) *
                  (kMetafilePixelsPerInch / unitsPerInch);
    }
    QImage picture = blankMetafilePicture(natural, fitWithin, scale);
    // The frame's corner moves to the origin and is then scaled. With left -100, width 200 and a
    // picture 400 wide, x = 0 lands at (0 + 100) * 2 = 200. A negative side gives a negative scale
    // and so flips the drawing.
    const QTransform deviceToPicture =
        QTransform::fromTranslate(-frame.left(), -frame.top()) *
        QTransform::fromScale(picture.width() / frame.width(), picture.height() / frame.height());
    {
        // Gives the canvas the units in a millimetre: 1440 to the inch is about 56.7.
        const double perMillimetre = unitsPerInch / kMillimetresPerInch;
        GdiCanvas canvas(picture, deviceToPicture, QSizeF(perMillimetre, perMillimetre));
        // The object table gets the size the header declares before any record can add to it.
        canvas.setObjectCount(objectCount);
        DeviceContext& dc = canvas.dc();
        dc.mapMode = MapMode::Anisotropic;
        // Window and viewport both start as the frame, so logical and device units agree until the
        // file changes one. A window then set twice as wide draws at half the width within the
        // same frame.
        dc.windowOrigin = dc.viewportOrigin = frame.topLeft();
        dc.windowExtent = dc.viewportExtent = frame.size();
        WmfPlayer player(canvas);
        qsizetype records = 0;
        for (qsizetype offset = start;;) {
            if (offset == file.size()) break;  // a file that ends without its end record
            // Only an end exactly on a record boundary is accepted without an end record; a few
            // stray bytes count as damage.
            file.need(offset, kRecordHeaderBytes);
            const qint64 words = file.u32(offset);
            const std::uint16_t function = file.u16(offset + 4);
            if (function == Eof) break;
            // The size includes the 3 header words, so less would make the parameter length
            // negative, and zero would never advance. The 64-bit type keeps the doubling from
            // overflowing.
            if (words < 3 || words * 2 > file.size() - offset) throw MetafileDamaged{};
            if (++records > kMaxMetafileRecords) throw MetafileDamaged{};
            try {
                player.play(function, Params(file.slice(offset + kRecordHeaderBytes,
                                                        words * 2 - kRecordHeaderBytes)));
            } catch (const MetafileDamaged&) {
                // A record whose parameters run short is skipped, as Windows does.
            }
            // Reached after a skipped record too, because the size was checked before the record
            // was played.
            offset += words * 2;
        }
    }
    return picture;
}

}  // namespace platform::picture
