// SPDX-License-Identifier: GPL-2.0-or-later
// EMF records, played onto the device context; EMF+ records in its comments go to the
// EMF+ player when it can draw all of them. The header's frame fills the picture.
#include <QPolygonF>
#include <QtMath>
#include <cmath>

#include "platform/picture/metafile/metafile_canvas.h"
#include "platform/picture/metafile/metafile_dib.h"
#include "platform/picture/metafile/metafile_emfplus.h"
#include "platform/picture/metafile/metafile_player.h"
#include "platform/picture/metafile_header.h"

namespace platform::picture {
namespace {

// Turns an EMF file into a QImage in two walks over its records. drawEmf checks the header; the
// first walk checks the size of each record and surveys the EMF+ comments, the second plays the
// records. EmfPlayer::play switches on the record type, reads fields at fixed offsets and either
// changes the canvas's device context or builds a painter path and hands it to the canvas. Records
// depend on the state, objects and current position left by earlier ones, so they must be played
// in file order. Helpers that read counted data throw MetafileDamaged when a count cannot fit.
constexpr std::uint32_t kEmfSignature = 0x464D4520;      // " EMF"
constexpr std::uint32_t kEmfPlusSignature = 0x2B464D45;  // "EMF+"
// The last header field drawEmf reads is the device height in millimetres, four bytes at offset
// 84, so 88 bytes must be there before the fixed offsets can be used.
constexpr qsizetype kMinHeaderBytes = 88;
// Stands in when the header's device sizes are not all positive: 96 dots per inch over 25.4 mm,
// about 3.78 device units per millimetre.
constexpr double kDefaultDevicePerMillimetre = 96 / 25.4;

// The seven types from PolyBezier16 to PolyPolygon16 must keep the order of the seven from
// PolyBezier to PolyPolygon, because polyRecord converts between them by subtraction. A type
// without a case in EmfPlayer::play does nothing there; Header and Eof matter only to drawEmf.
enum Record : std::uint32_t {
    Header = 1,
    PolyBezier = 2,
    Polygon = 3,
    Polyline = 4,
    PolyBezierTo = 5,
    PolyLineTo = 6,
    PolyPolyline = 7,
    PolyPolygon = 8,
    SetWindowExtEx = 9,
    SetWindowOrgEx = 10,
    SetViewportExtEx = 11,
    SetViewportOrgEx = 12,
    Eof = 14,
    SetPixelV = 15,
    SetMapMode = 17,
    SetBkMode = 18,
    SetPolyFillMode = 19,
    SetRop2 = 20,
    SetTextAlign = 22,
    SetTextColor = 24,
    SetBkColor = 25,
    OffsetClipRgn = 26,
    MoveToEx = 27,
    ExcludeClipRect = 29,
    IntersectClipRect = 30,
    ScaleViewportExtEx = 31,
    ScaleWindowExtEx = 32,
    SaveDc = 33,
    RestoreDc = 34,
    SetWorldTransform = 35,
    ModifyWorldTransform = 36,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    AngleArc = 41,
    Ellipse = 42,
    Rectangle = 43,
    RoundRect = 44,
    Arc = 45,
    Chord = 46,
    Pie = 47,
    CreatePalette = 49,
    LineTo = 54,
    ArcTo = 55,
    PolyDraw = 56,
    SetArcDirection = 57,
    SetMiterLimit = 58,
    BeginPath = 59,
    EndPath = 60,
    CloseFigure = 61,
    FillPath = 62,
    StrokeAndFillPath = 63,
    StrokePath = 64,
    SelectClipPath = 67,
    AbortPath = 68,
    GdiComment = 70,
    FillRgn = 71,
    FrameRgn = 72,
    InvertRgn = 73,
    PaintRgn = 74,
    ExtSelectClipRgn = 75,
    BitBlt = 76,
    StretchBlt = 77,
    SetDiBitsToDevice = 80,
    StretchDiBits = 81,
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    PolyBezier16 = 85,
    Polygon16 = 86,
    Polyline16 = 87,
    PolyBezierTo16 = 88,
    PolyLineTo16 = 89,
    PolyPolyline16 = 90,
    PolyPolygon16 = 91,
    PolyDraw16 = 92,
    CreateMonoBrush = 93,
    CreateDibPatternBrushPt = 94,
    ExtCreatePen = 95,
    SmallTextOut = 108,
    AlphaBlend = 114,
    TransparentBlt = 116,
    GradientFill = 118,
};

// The raster operation that copies the source as it is. It is passed for records that have no such
// field, or that keep something else in its place.
constexpr std::uint32_t kSourceCopy = 0x00CC0020;
// Bits of the text options: no rectangle in the record, one byte per character instead of two, and
// a spacing array that holds x and y pairs.
constexpr std::uint32_t kTextNoRect = 0x100, kTextSmallChars = 0x200, kTextPdy = 0x2000;

QPointF pointAt(const RecordBytes& r, qsizetype at, bool small) {
    return small ? QPointF(r.i16(at), r.i16(at + 2)) : QPointF(r.i32(at), r.i32(at + 4));
}

// The count is compared with the record's size before it is multiplied or used to reserve memory,
// so a huge claimed count fails early; need() then checks the exact range. Small points are two
// 16-bit numbers, the others two 32-bit ones.
QPolygonF pointsAt(const RecordBytes& r, qsizetype at, qint64 count, bool small) {
    const qsizetype each = small ? 4 : 8;
    if (count < 0 || count > r.size() / each) throw MetafileDamaged{};
    r.need(at, count * each);
    QPolygonF polygon;
    polygon.reserve(count);
    for (qint64 i = 0; i < count; ++i) polygon << pointAt(r, at + i * each, small);
    return polygon;
}

// The corners are taken as stored: left, top, right, bottom. Nothing sorts them, so width and
// height can be negative, and callers that build a shape from the box call normalized() first.
QRectF boxAt(const RecordBytes& r, qsizetype at) {
    return QRectF(QPointF(r.i32(at), r.i32(at + 4)), QPointF(r.i32(at + 8), r.i32(at + 12)));
}

// The six floats are in the order QTransform takes them, with the translation last. A matrix with
// an infinite, undefined or huge value becomes the identity, so that such numbers never reach the
// painter.
QTransform xformAt(const RecordBytes& r, qsizetype at) {
    QTransform t(r.f32(at), r.f32(at + 4), r.f32(at + 8), r.f32(at + 12), r.f32(at + 16),
                 r.f32(at + 20));
    const double values[] = {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
    for (double v : values)
        if (!std::isfinite(v) || std::abs(v) > 1e9) return {};
    return t;
}

// A region's rectangles (RGNDATA) as a path.
QPainterPath regionAt(const RecordBytes& r, qsizetype at, qsizetype size) {
    const RecordBytes data = r.slice(at, size);
    // The region data starts with its own header: the header's length at 0 and the number of
    // rectangles at 8, followed by rectangles of 16 bytes. The count is held to size / 16, and a
    // header shorter than 32 bytes is refused because the rectangles would overlap it.
    const std::uint32_t count = data.u32(8);
    const qsizetype headerBytes = data.u32(0);
    QPainterPath region;
    region.setFillRule(Qt::WindingFill);
    if (headerBytes < 32 || count > size / 16) throw MetafileDamaged{};
    for (std::uint32_t i = 0; i < count; ++i) region.addRect(boxAt(data, headerBytes + 16 * i));
    return region;
}

// A bitmap given by four fields: offset and size of its header, offset and size of its bits.
QImage bitmapAt(const RecordBytes& r, qsizetype fields) {
    // The offsets count from the start of the record. A header of zero size means that the record
    // has no bitmap, and gives a null image rather than an error.
    const std::uint32_t headerAt = r.u32(fields), headerSize = r.u32(fields + 4);
    const std::uint32_t bitsAt = r.u32(fields + 8), bitsSize = r.u32(fields + 12);
    if (headerSize == 0) return {};
    return dibImage(r.slice(headerAt, headerSize), r.slice(bitsAt, bitsSize));
}

// The offsets are those of a font record, whose object number stands at 8. The face name is a
// field of 32 UTF-16 units, cut at its first zero; without a zero all 32 are kept.
LogicalFont fontAt(const RecordBytes& r) {
    LogicalFont font;
    font.height = r.i32(12);
    font.width = r.i32(16);
    font.escapement = r.i32(20);
    font.weight = r.i32(28);
    font.italic = r.u8(32) != 0;
    font.underline = r.u8(33) != 0;
    font.strikeOut = r.u8(34) != 0;
    font.charset = r.u8(35);
    font.pitchAndFamily = r.u8(39);
    QString face = r.utf16(40, 32);
    face.truncate(face.indexOf(QChar(0)) < 0 ? face.size() : face.indexOf(QChar(0)));
    font.face = face;
    return font;
}

// Holds nothing but a reference to the canvas: position, clip, objects and the rest of the drawing
// state live there, so the canvas must outlive the player.
class EmfPlayer {
public:
    explicit EmfPlayer(GdiCanvas& canvas) : canvas_(canvas) {}
    void play(std::uint32_t type, const RecordBytes& r);

private:
    DeviceContext& dc() { return canvas_.dc(); }
    void polyRecord(std::uint32_t type, const RecordBytes& r);
    void textRecord(const RecordBytes& r, bool wide);
    void gradient(const RecordBytes& r);
    void stretch(const QRectF& destination, const QImage& source, QRectF sourceRect,
                 std::uint32_t rop) {
        canvas_.blit(destination, source, sourceRect, rop);
    }

    GdiCanvas& canvas_;
};

// Draws the 14 records that are lists of points. The 16-bit types are first mapped onto the 32-bit
// ones, so Polygon16 (86) becomes 86 - 85 + 2 = 3, Polygon, and only the size of a point still
// differs.
void EmfPlayer::polyRecord(std::uint32_t type, const RecordBytes& r) {
    const bool small = type >= PolyBezier16;
    const std::uint32_t base = small ? type - PolyBezier16 + PolyBezier : type;
    if (base == PolyPolyline || base == PolyPolygon) {
        // These records hold the number of figures at 24, the total of points at 28, one count per
        // figure from 32, and then the points of all figures in one run.
        const std::uint32_t polygons = r.u32(24);
        const std::uint32_t total = r.u32(28);
        if (polygons > r.size() / 4) throw MetafileDamaged{};
        qsizetype at = 32 + qsizetype{polygons} * 4;
        const QPolygonF all = pointsAt(r, at, total, small);
        QPainterPath path;
        qsizetype used = 0;
        for (std::uint32_t i = 0; i < polygons; ++i) {
            const std::uint32_t count = r.u32(32 + 4 * i);
            // The counts must not use more points than the total. With 7 points and counts of 4
            // and 5, the second figure asks for 5 where 3 are left and the record is damaged; as
            // drawing comes after the loop, none of it appears.
            if (count > all.size() - used) throw MetafileDamaged{};
            QPolygonF polygon = all.mid(used, count);
            used += count;
            path.addPolygon(polygon);
            if (base == PolyPolygon) path.closeSubpath();
        }
        canvas_.drawShape(path, base == PolyPolygon, true);
        return;
    }
    const QPolygonF points = pointsAt(r, 28, r.u32(24), small);
    if (points.isEmpty()) return;
    QPainterPath path;
    switch (base) {
        case Polygon:
            path.addPolygon(points);
            path.closeSubpath();
            return canvas_.drawShape(path, true, true);
        case Polyline:
            path.addPolygon(points);
            return canvas_.drawLines(path);
        case PolyBezier:
            path.moveTo(points[0]);
            // The first point is the start and each further three make one curve, so 7 points give
            // two curves. Points left over at the end are ignored.
            for (qsizetype i = 1; i + 2 < points.size(); i += 3)
                path.cubicTo(points[i], points[i + 1], points[i + 2]);
            return canvas_.drawLines(path);
        case PolyLineTo:
            // The "To" records start at the device context's position instead of at their first
            // point, and go through continueFigure rather than drawLines. For curves this means
            // that the triples begin at index 0.
            path.moveTo(dc().position);
            for (const QPointF& p : points) path.lineTo(p);
            return canvas_.continueFigure(path);
        case PolyBezierTo:
            path.moveTo(dc().position);
            for (qsizetype i = 0; i + 2 < points.size(); i += 3)
                path.cubicTo(points[i], points[i + 1], points[i + 2]);
            return canvas_.continueFigure(path);
        default:
            return;
    }
}

// The fixed text fields begin at offset 36, and the string and the spacing array are found through
// offsets from the start of the record. A wide string is UTF-16; the other kind is decoded by the
// charset of the font selected at this moment, so it depends on earlier SelectObject records.
void EmfPlayer::textRecord(const RecordBytes& r, bool wide) {
    const QPointF reference(r.i32(36), r.i32(40));
    const std::uint32_t count = r.u32(44);
    const std::uint32_t stringAt = r.u32(48);
    const std::uint32_t options = r.u32(52);
    const QRectF box = boxAt(r, 56);
    const std::uint32_t dxAt = r.u32(72);
    if (count > r.size()) throw MetafileDamaged{};
    const QString text = wide ? r.utf16(stringAt, count)
                              : metafileText(r.slice(stringAt, count).view(), dc().font.charset);
    std::vector<double> dx;
    // Spacing is optional: with a zero offset, or an array that does not fit in the record, the
    // text is drawn without it. When the array holds pairs the step is 8 bytes and only the first
    // number of each pair is used.
    if (dxAt != 0 && r.has(dxAt, qsizetype{count} * ((options & kTextPdy) ? 8 : 4))) {
        const qsizetype step = (options & kTextPdy) ? 8 : 4;
        for (std::uint32_t i = 0; i < count; ++i) dx.push_back(r.i32(dxAt + i * step));
    }
    std::optional<QRectF> rectangle;
    // A box with no width or no height is passed on as no rectangle at all.
    if (!box.isNull() && box.width() != 0 && box.height() != 0) rectangle = box;
    canvas_.text(reference, text, dx, options, rectangle);
}

// Vertices of 16 bytes start at 36 and the pieces follow them. A piece names its vertices by
// index: three of them (12 bytes) in mode 2, which is triangles, and two opposite corners (8
// bytes) in the rectangle modes.
void EmfPlayer::gradient(const RecordBytes& r) {
    const std::uint32_t vertices = r.u32(24), pieces = r.u32(28), mode = r.u32(32);
    if (vertices > r.size() / 16 || pieces > r.size() / 8) throw MetafileDamaged{};
    const auto vertex = [&](std::uint32_t i) -> std::pair<QPointF, QColor> {
        // Indices come from the file, so each one is checked before it is turned into an offset;
        // without this an index could read the piece table as a vertex.
        if (i >= vertices) throw MetafileDamaged{};
        const qsizetype at = 36 + qsizetype{i} * 16;
        // Colour channels are 16 bits wide with the significant part in the high byte, so 0xFF00
        // >> 8 gives 255.
        return {QPointF(r.i32(at), r.i32(at + 4)),
                QColor(r.u16(at + 8) >> 8, r.u16(at + 10) >> 8, r.u16(at + 12) >> 8)};
    };
    const qsizetype piecesAt = 36 + qsizetype{vertices} * 16;
    for (std::uint32_t i = 0; i < pieces; ++i) {
        QPainterPath area;
        if (mode == 2) {
            const qsizetype at = piecesAt + qsizetype{i} * 12;
            const auto a = vertex(r.u32(at)), b = vertex(r.u32(at + 4)), c = vertex(r.u32(at + 8));
            area.addPolygon(QPolygonF{a.first, b.first, c.first});
            GdiBrush brush;
            // A triangle gets one flat colour, the mean of its corners, instead of a blend.
            // Corners with red 255, 0 and 0 give 255 / 3 = 85.
            brush.colour = QColor((a.second.red() + b.second.red() + c.second.red()) / 3,
                                  (a.second.green() + b.second.green() + c.second.green()) / 3,
                                  (a.second.blue() + b.second.blue() + c.second.blue()) / 3);
            canvas_.fillWith(area, brush);
            continue;
        }
        const qsizetype at = piecesAt + qsizetype{i} * 8;
        const auto a = vertex(r.u32(at)), b = vertex(r.u32(at + 4));
        const QRectF rect = QRectF(a.first, b.first).normalized();
        area.addRect(rect);
        // The ramp runs from the first corner, not from the left or top of the normalized
        // rectangle, so a rectangle given from right to left also blends from right to left. Mode
        // 0 keeps y fixed and blends across; otherwise x is fixed and it blends downwards.
        QLinearGradient ramp(a.first, mode == 0 ? QPointF(b.first.x(), a.first.y())
                                                : QPointF(a.first.x(), b.first.y()));
        ramp.setColorAt(0, a.second);
        ramp.setColorAt(1, b.second);
        // This fill goes to the painter directly, not through a canvas method, so the logical
        // transform has to be set here.
        canvas_.painter().setTransform(canvas_.logicalToPicture());
        canvas_.painter().fillPath(area, ramp);
    }
}

// Reads past the end of a record throw MetafileDamaged, which drawEmf catches for each record.
// State changed before the throw stays changed. Cases that alter the mapping from logical units to
// the picture (extents, origins, map mode, world matrix) must end with changed(), so that the
// canvas learns of it.
void EmfPlayer::play(std::uint32_t type, const RecordBytes& r) {
    const auto box = [&](qsizetype at) { return boxAt(r, at); };
    const auto point = [&](qsizetype at) { return pointAt(r, at, false); };
    const auto changed = [&] { canvas_.stateChanged(); };
    switch (type) {
        case PolyBezier:
        case Polygon:
        case Polyline:
        case PolyBezierTo:
        case PolyLineTo:
        case PolyPolyline:
        case PolyPolygon:
        case PolyBezier16:
        case Polygon16:
        case Polyline16:
        case PolyBezierTo16:
        case PolyLineTo16:
        case PolyPolyline16:
        case PolyPolygon16:
            return polyRecord(type, r);
        case PolyDraw:
        case PolyDraw16: {
            const bool small = type == PolyDraw16;
            const std::uint32_t count = r.u32(24);
            const QPolygonF points = pointsAt(r, 28, count, small);
            // One type byte per point follows the points, so their offset depends on the point
            // size: 10 small points end at 28 + 40 = 68, where the first type byte is.
            const qsizetype typesAt = 28 + qsizetype{count} * (small ? 4 : 8);
            QPainterPath path;
            path.moveTo(dc().position);
            for (std::uint32_t i = 0; i < count; ++i) {
                const int kind = r.u8(typesAt + i);
                // Bits 2 and 4 together tell the kind: 6 moves, 4 begins a curve that takes this
                // point and the next two, and the rest are lines. A curve with fewer than three
                // points left falls through to a line, which keeps the index inside the list.
                if ((kind & 6) == 6)
                    path.moveTo(points[i]);
                else if ((kind & 6) == 4 && i + 2 < count) {
                    path.cubicTo(points[i], points[i + 1], points[i + 2]);
                    i += 2;
                } else
                    path.lineTo(points[i]);
                if (kind & 1) path.closeSubpath();
            }
            return canvas_.continueFigure(path);
        }
        case SetWindowExtEx:
            dc().windowExtent = QSizeF(r.i32(8), r.i32(12));
            return changed();
        case SetWindowOrgEx:
            dc().windowOrigin = point(8);
            return changed();
        case SetViewportExtEx:
            dc().viewportExtent = QSizeF(r.i32(8), r.i32(12));
            return changed();
        case SetViewportOrgEx:
            dc().viewportOrigin = point(8);
            return changed();
        case ScaleViewportExtEx:
        case ScaleWindowExtEx: {
            QSizeF& extent = type == ScaleWindowExtEx ? dc().windowExtent : dc().viewportExtent;
            // The extent is multiplied by a numerator (8, 16) and divided by a denominator (12,
            // 20): a width of 200 with 3 and 2 becomes 300. If either denominator is zero, both
            // directions stay as they are.
            if (r.i32(12) != 0 && r.i32(20) != 0)
                extent = QSizeF(extent.width() * r.i32(8) / r.i32(12),
                                extent.height() * r.i32(16) / r.i32(20));
            return changed();
        }
        case SetPixelV:
            return canvas_.setPixel(point(8), colourRef(r.u32(16)));
        case SetMapMode:
            // Only the modes 1 to 8 may be cast to MapMode; with another number the mode in force
            // stays.
            if (r.u32(8) >= 1 && r.u32(8) <= 8) dc().mapMode = MapMode(r.u32(8));
            return changed();
        case SetBkMode:
            dc().opaqueBackground = r.u32(8) == 2;
            return;
        case SetPolyFillMode:
            dc().fillRule = r.u32(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
            return;
        case SetRop2:
            dc().rop2 = int(r.u32(8));
            return;
        case SetTextAlign:
            dc().textAlign = int(r.u32(8));
            return;
        case SetTextColor:
            dc().textColour = colourRef(r.u32(8));
            return;
        case SetBkColor:
            dc().backgroundColour = colourRef(r.u32(8));
            return;
        case OffsetClipRgn:
            return canvas_.offsetClip(point(8));
        case MoveToEx:
            return canvas_.moveTo(point(8));
        case LineTo:
            return canvas_.lineTo(point(8));
        case ExcludeClipRect:
            return canvas_.excludeClip(box(8));
        case IntersectClipRect:
            return canvas_.intersectClip(box(8));
        case SaveDc:
            return canvas_.saveDc();
        case RestoreDc:
            return canvas_.restoreDc(r.i32(8));
        case SetWorldTransform:
            dc().world = xformAt(r, 8);
            return changed();
        case ModifyWorldTransform: {
            const QTransform x = xformAt(r, 8);
            switch (r.u32(32)) {
                case 1:
                    dc().world = QTransform();
                    break;
                case 2:
                    // Qt multiplies row vectors, so the left factor acts first: mode 2 applies the
                    // new matrix before the present world transform, and mode 3 after it. Swapping
                    // the factors would, for example, scale the translation that is already there.
                    dc().world = x * dc().world;
                    break;
                case 3:
                    dc().world = dc().world * x;
                    break;
                case 4:
                    dc().world = x;
                    break;
                default:
                    break;
            }
            return changed();
        }
        case SelectObject:
            return canvas_.selectObject(r.u32(8));
        case DeleteObject:
            return canvas_.deleteObject(r.u32(8));
        case CreatePen: {
            GdiPen pen;
            pen.style = int(r.u32(12));
            // Width is a point structure in the record, of which x at 16 is used; the colour
            // therefore stands at 24 and not at 20.
            pen.width = std::abs(r.i32(16));
            pen.colour = colourRef(r.u32(24));
            return canvas_.setObject(r.u32(8), pen);
        }
        case ExtCreatePen: {
            GdiPen pen;
            pen.style = int(r.u32(28));
            pen.width = r.u32(32);
            pen.colour = colourRef(r.u32(40));
            const std::uint32_t entries = r.u32(48);
            // The dash lengths are read only when there are at most 16. With more, the pen is
            // still created, but with no dashes.
            if (entries <= 16)
                for (std::uint32_t i = 0; i < entries; ++i) pen.dashes.push_back(r.u32(52 + 4 * i));
            // The low four bits are the line style and 5 is the null style; the other bits are
            // kept, so 0x10002 becomes 0x10005.
            if (r.u32(36) == 1) pen.style = (pen.style & ~0xF) | 5;  // a null brush draws nothing
            return canvas_.setObject(r.u32(8), pen);
        }
        case CreateBrushIndirect: {
            GdiBrush brush;
            const std::uint32_t style = r.u32(12);
            brush.colour = colourRef(r.u32(16));
            if (style == 1) brush.kind = GdiBrush::Kind::Null;
            if (style == 2) {
                brush.kind = GdiBrush::Kind::Hatch;
                brush.hatch = int(r.u32(20));
            }
            return canvas_.setObject(r.u32(8), brush);
        }
        case CreateMonoBrush:
        case CreateDibPatternBrushPt: {
            GdiBrush brush;
            brush.pattern = bitmapAt(r, 16);
            // If the bitmap cannot be drawn, the brush keeps its default kind, and the object is
            // stored all the same so that its number is taken.
            if (!brush.pattern.isNull()) brush.kind = GdiBrush::Kind::Pattern;
            brush.monochrome = type == CreateMonoBrush;
            return canvas_.setObject(r.u32(8), brush);
        }
        case CreatePalette:
            // The palette's colours are not read. An object is still stored under its number, so
            // that later records naming that number find a palette and not an older object.
            return canvas_.setObject(r.u32(8), GdiPalette{});
        case ExtCreateFontIndirectW:
            return canvas_.setObject(r.u32(8), fontAt(r));
        case Rectangle: {
            QPainterPath path;
            path.addRect(box(8).normalized());
            return canvas_.drawShape(path, true, true);
        }
        case Ellipse: {
            QPainterPath path;
            path.addEllipse(box(8).normalized());
            return canvas_.drawShape(path, true, true);
        }
        case RoundRect: {
            QPainterPath path;
            // The record gives the width and height of the corner ellipse, while Qt wants radii: a
            // corner 30 wide gets a radius of 15.
            path.addRoundedRect(box(8).normalized(), std::abs(r.i32(24)) / 2.0,
                                std::abs(r.i32(28)) / 2.0);
            return canvas_.drawShape(path, true, true);
        }
        case Arc:
        case Chord:
        case Pie: {
            // The three records share the curve from the start direction at 24 to the end
            // direction at 32. A pie adds the line to the centre, closing draws the last side of a
            // pie or chord, and only these two are filled.
            QPainterPath path = canvas_.arc(box(8), point(24), point(32), true);
            if (type == Pie) path.lineTo(box(8).center());
            if (type != Arc) path.closeSubpath();
            return canvas_.drawShape(path, type != Arc, true);
        }
        case ArcTo:
            return canvas_.continueFigure(canvas_.arc(box(8), point(24), point(32), false));
        case AngleArc: {
            const QPointF centre = point(8);
            const double radius = r.u32(16);
            const double start = r.f32(20), sweep = r.f32(24);
            if (!std::isfinite(start) || !std::isfinite(sweep)) return;
            const QRectF circle(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
            QPainterPath path(dc().position);
            // A second path finds the point where the arc starts, so that the figure can run with
            // a straight line from the current position to it, before the arc itself is added.
            QPainterPath begin;
            begin.arcMoveTo(circle, start);
            path.lineTo(begin.currentPosition());
            // The sweep is held to ten full turns either way, so that a huge angle cannot make a
            // path with an enormous number of curves.
            path.arcTo(circle, start, std::clamp(sweep, -3600.0, 3600.0));
            return canvas_.continueFigure(path);
        }
        case SetArcDirection:
            dc().clockwise = r.u32(8) == 2;
            return;
        case SetMiterLimit: {
            const std::uint32_t limit = r.u32(8);
            // A limit outside 1 to 100 is ignored and the previous one stays in force.
            if (limit >= 1 && limit <= 100) dc().miterLimit = limit;
            return;
        }
        case BeginPath:
            return canvas_.beginPath();
        case EndPath:
            return canvas_.endPath();
        case CloseFigure:
            return canvas_.closeFigure();
        case FillPath:
            return canvas_.fillPath();
        case StrokePath:
            return canvas_.strokePath();
        case StrokeAndFillPath:
            return canvas_.strokeAndFillPath();
        case SelectClipPath:
            return canvas_.selectClipPath(int(r.u32(8)));
        case AbortPath:
            return canvas_.abortPath();
        case FillRgn: {
            const GdiObject* object = canvas_.object(r.u32(28));
            const GdiBrush* brush = object ? std::get_if<GdiBrush>(object) : nullptr;
            // The brush is named by object number. If there is no such object, or it is not a
            // brush, nothing is filled and no error is raised.
            if (brush) canvas_.fillWith(regionAt(r, 32, r.u32(24)), *brush);
            return;
        }
        case FrameRgn: {
            const GdiObject* object = canvas_.object(r.u32(28));
            const GdiBrush* brush = object ? std::get_if<GdiBrush>(object) : nullptr;
            if (!brush) return;
            const QPainterPath region = regionAt(r, 40, r.u32(24));
            QPainterPathStroker stroker;
            // A stroke lies half on each side of the outline, so it is made twice as wide and then
            // cut to the region: for a frame of 3, a stroke of 6 leaves 3 inside. The width is at
            // least 1, so a zero width still shows.
            stroker.setWidth(2 * std::max<int>(1, std::abs(r.i32(32))));
            return canvas_.fillWith(stroker.createStroke(region).intersected(region), *brush);
        }
        case InvertRgn:
            return canvas_.invert(regionAt(r, 28, r.u32(24)));
        case PaintRgn:
            return canvas_.fillWith(regionAt(r, 28, r.u32(24)), dc().brush);
        case ExtSelectClipRgn: {
            const std::uint32_t size = r.u32(8), mode = r.u32(12);
            // No region data means that the clip is replaced (mode 5) by none, whatever mode the
            // record carries.
            if (size == 0) return canvas_.combineClip(std::nullopt, 5);
            // The rectangles of a clip region are in device units, so they are mapped by
            // deviceToPicture alone; the window, viewport and world settings do not touch them.
            return canvas_.combineClip(canvas_.deviceToPicture().map(regionAt(r, 16, size)),
                                       int(mode));
        }
        case BitBlt:
        case StretchBlt:
        case AlphaBlend:
        case TransparentBlt: {
            const QRectF destination(QPointF(r.i32(24), r.i32(28)), QSizeF(r.i32(32), r.i32(36)));
            const std::uint32_t rop = r.u32(40);
            // A BitBlt without a bitmap header has no source and only combines a pattern with the
            // destination.
            if (type == BitBlt && r.u32(88) == 0) return canvas_.patternBlit(destination, rop);
            QImage source = bitmapAt(r, 84);
            // BitBlt does not scale, so its record has no source size and ends before offset 100;
            // the destination's size serves instead.
            const QSizeF sourceSize =
                type == BitBlt ? destination.size() : QSizeF(r.i32(100), r.i32(104));
            const QRectF sourceRect(QPointF(r.i32(44), r.i32(48)), sourceSize);
            if (type == TransparentBlt && !source.isNull()) {
                source = source.convertToFormat(QImage::Format_ARGB32);
                // In TransparentBlt the field at 40 is not a raster operation but the colour to
                // leave out. The image is made ARGB32 first, so that every pixel is a plain 32-bit
                // number; opaque pixels equal to the key then become fully transparent.
                const QRgb key = colourRef(rop).rgb() | 0xFF000000u;
                for (int y = 0; y < source.height(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
                    for (int x = 0; x < source.width(); ++x)
                        if (line[x] == key) line[x] = 0;
                }
            }
            if (type == AlphaBlend) {
                // In AlphaBlend the field at 40 holds the blend settings, with the overall opacity
                // in its third byte: 0x00800000 gives 128 / 255, about one half.
                canvas_.painter().setOpacity(((rop >> 16) & 0xFF) / 255.0);
                stretch(destination, source, sourceRect, kSourceCopy);
                // The painter is shared with the records that follow, EMF+ ones included, so full
                // opacity has to come back.
                canvas_.painter().setOpacity(1);
                return;
            }
            return stretch(destination, source, sourceRect,
                           type == TransparentBlt ? kSourceCopy : rop);
        }
        case StretchDiBits: {
            const QRectF destination(QPointF(r.i32(24), r.i32(28)), QSizeF(r.i32(72), r.i32(76)));
            // In this record the source rectangle stands at 32 to 47, before the four bitmap
            // fields at 48, and the destination size comes after the raster operation.
            const QRectF sourceRect(QPointF(r.i32(32), r.i32(36)), QSizeF(r.i32(40), r.i32(44)));
            return stretch(destination, bitmapAt(r, 48), sourceRect, r.u32(68));
        }
        case SetDiBitsToDevice: {
            // One size serves for source and destination, since the record copies without scaling.
            const QSizeF size(r.i32(40), r.i32(44));
            return stretch(QRectF(point(24), size), bitmapAt(r, 48),
                           QRectF(QPointF(r.i32(32), r.i32(36)), size), kSourceCopy);
        }
        case ExtTextOutA:
        case ExtTextOutW:
            return textRecord(r, type == ExtTextOutW);
        case SmallTextOut: {
            const std::uint32_t count = r.u32(16), options = r.u32(20);
            qsizetype at = 36;
            std::optional<QRectF> rectangle;
            // The rectangle is optional and the string follows directly, so the string starts at
            // 52 with a rectangle and at 36 without one.
            if (!(options & kTextNoRect)) {
                rectangle = box(at);
                at += 16;
            }
            if (count > r.size()) throw MetafileDamaged{};
            const QString text = (options & kTextSmallChars)
                                     ? metafileText(r.slice(at, count).view(), dc().font.charset)
                                     : r.utf16(at, count);
            return canvas_.text(point(8), text, {}, options, rectangle);
        }
        case GradientFill:
            return gradient(r);
        default:
            return;  // records that draw nothing, or that the player leaves out
    }
}

// What a first walk over the records finds.
struct EmfSurvey {
    // These three decide which half of the file is drawn. A single EMF+ record that cannot be
    // drawn clears emfPlusDrawable for the whole file, and dual tells whether the plain EMF
    // records can stand in for the EMF+ ones.
    bool hasEmfPlus = false;
    bool emfPlusDrawable = true;
    bool dual = false;
};

}  // namespace

// The header and the record chain must be sound, or MetafileDamaged is thrown; damage inside one
// record costs only that record. depth is the level of nesting inside EMF+ image objects and is
// handed to EmfPlusPlayer, which uses it to stop metafiles that contain metafiles.
QImage drawEmf(const RecordBytes& file, QSize fitWithin, int depth, double scale) {
    file.need(0, kMinHeaderBytes);
    const std::uint32_t headerSize = file.u32(4);
    if (file.u32(0) != Header || file.u32(40) != kEmfSignature || headerSize < kMinHeaderBytes ||
        headerSize > file.size())
        throw MetafileDamaged{};
    const auto natural = metafileNaturalSize(PictureKind::Emf, file.view());
    if (!natural) throw MetafileDamaged{};

    EmfSurvey survey;
    qsizetype records = 0;
    for (qsizetype offset = headerSize; offset < file.size();) {
        file.need(offset, 8);
        const std::uint32_t type = file.u32(offset), size = file.u32(offset + 4);
        // A record is at least its type and size, 8 bytes. A size of zero would keep the loop in
        // place for ever, and one past the end would reach out of the file. The second walk relies
        // on these checks and does not repeat them.
        if (size < 8 || size > file.size() - offset) throw MetafileDamaged{};
        if (++records > kMaxMetafileRecords) throw MetafileDamaged{};
        if (type == Eof) break;
        // A comment has its data length at 8 and its signature at 12, so 16 bytes are needed
        // before the signature can be read; the EMF+ records begin at 16.
        if (type == GdiComment && size >= 16 && file.u32(offset + 12) == kEmfPlusSignature) {
            const RecordBytes comment = file.slice(offset + 16, size - 16);
            // The dual flag is in the EMF+ header record, which is looked for in the first EMF+
            // comment; later comments must not overwrite it.
            if (!survey.hasEmfPlus) survey.dual = emfPlusHeaderSaysDual(comment);
            survey.hasEmfPlus = true;
            if (!emfPlusCanDraw(comment)) survey.emfPlusDrawable = false;
        }
        offset += size;
    }
    const bool drawPlus = survey.hasEmfPlus && survey.emfPlusDrawable;
    // The EMF+ records cannot be drawn in full and the file does not promise a complete set of
    // plain records, so the picture would have gaps: it is refused instead of being drawn in part.
    if (survey.hasEmfPlus && !drawPlus && !survey.dual) throw MetafileUnsupported{};

    QImage picture =
        blankMetafilePicture(QSizeF(natural->width, natural->height), fitWithin, scale);
    QSizeF devicePerMillimetre(kDefaultDevicePerMillimetre, kDefaultDevicePerMillimetre);
    // The header gives the reference device in pixels (72, 76) and in millimetres (80, 84): 1920
    // pixels on 508 mm are about 3.78 per millimetre. All four must be positive, which also keeps
    // the division from zero.
    if (file.i32(80) > 0 && file.i32(84) > 0 && file.i32(72) > 0 && file.i32(76) > 0)
        devicePerMillimetre =
            QSizeF(double(file.i32(72)) / file.i32(80), double(file.i32(76)) / file.i32(84));
    // The frame is in hundredths of a millimetre. At 1920 pixels per 508 mm, a width of 10160 is
    // 101.6 mm and so 384 device units.
    QRectF frame = boxAt(file, 24);
    frame = QRectF(frame.left() * devicePerMillimetre.width() / 100,
                   frame.top() * devicePerMillimetre.height() / 100,
                   frame.width() * devicePerMillimetre.width() / 100,
                   frame.height() * devicePerMillimetre.height() / 100);
    if (!(frame.width() > 0 && frame.height() > 0)) {
        // Without a usable frame, the bounds at 8 serve. They are already in device units and
        // include their last row and column, so 0 to 99 is widened by one to 100.
        frame = boxAt(file, 8);
        frame.adjust(0, 0, 1, 1);
    }
    if (!(frame.width() > 0 && frame.height() > 0)) throw MetafileDamaged{};
    // The left factor acts first: the frame's corner is moved to the origin and then its size is
    // stretched to the picture's, separately for each axis.
    const QTransform deviceToPicture =
        QTransform::fromTranslate(-frame.left(), -frame.top()) *
        QTransform::fromScale(picture.width() / frame.width(), picture.height() / frame.height());
    {
        // The canvas paints on the picture, so it lives in a block of its own and is gone before
        // the picture is returned.
        GdiCanvas canvas(picture, deviceToPicture, devicePerMillimetre);
        canvas.setObjectCount(file.u16(56));
        EmfPlayer player(canvas);
        EmfPlusPlayer plus(canvas.painter(), deviceToPicture, depth);
        // When the EMF+ records are drawn, plain records start out silent, as they would paint the
        // same things twice. They are played only after an EMF+ comment that ends with
        // plus.gdiAllowed() true, and until the next one.
        bool gdiAllowed = !drawPlus;
        for (qsizetype offset = headerSize; offset < file.size();) {
            const std::uint32_t type = file.u32(offset), size = file.u32(offset + 4);
            if (type == Eof) break;
            const RecordBytes record = file.slice(offset, size);
            offset += size;
            if (drawPlus && type == GdiComment && size >= 16 &&
                file.u32(offset - size + 12) == kEmfPlusSignature) {
                plus.play(record.slice(16, size - 16));
                gdiAllowed = plus.gdiAllowed();
                continue;
            }
            if (!gdiAllowed) continue;
            // The first walk has proved that the record itself lies in the file, so what is caught
            // here concerns the fields inside one record, and the walk can go on with the next.
            try {
                player.play(type, record);
            } catch (const MetafileDamaged&) {
                // A record whose fields run past its end is skipped, as Windows does.
            }
        }
    }
    return picture;
}

}  // namespace platform::picture
