// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/metafile/metafile_canvas.h"

#include <QFontMetricsF>
#include <QtMath>
#include <cmath>

namespace platform::picture {
namespace {

// Both limits bound the memory that a file can claim through its save records and its declared
// object count.
constexpr int kMaxSavedDcs = 4096;
constexpr int kMaxObjects = 65536;

// Pen styles, end caps and joins.
constexpr int kPenStyleMask = 0xF;
constexpr int kPenDash = 1, kPenDot = 2, kPenDashDot = 3, kPenDashDotDot = 4, kPenNull = 5,
              kPenUserStyle = 7, kPenAlternate = 8;
constexpr int kEndCapMask = 0xF00, kEndCapSquare = 0x100, kEndCapFlat = 0x200;
constexpr int kJoinMask = 0xF000, kJoinBevel = 0x1000, kJoinMiter = 0x2000;
constexpr int kPenGeometric = 0x10000;

// This bit in an object index selects a built-in object instead of a slot of objects_;
// selectObject strips it before the lookup.
constexpr std::uint32_t kStockObject = 0x80000000u;

// Text alignment and ExtTextOut options.
constexpr int kAlignUpdatePosition = 1;
// These are values of a field, not separate flags: centre (6) contains the bit of right (2), as
// baseline (24) contains that of bottom (8). Mask first, then compare the whole field.
constexpr int kAlignHorizontalMask = 6, kAlignRight = 2, kAlignCenter = 6;
constexpr int kAlignVerticalMask = 24, kAlignBottom = 8, kAlignBaseline = 24;
constexpr std::uint32_t kTextOpaque = 0x2, kTextClipped = 0x4;

// The default font's em height in device units (Windows' System font at 96 dpi).
constexpr double kDefaultFontHeight = 16;
// More characters than any line of a picture holds: the rest of a longer text is left out.
constexpr qsizetype kMaxTextCharacters = 4096;
// Letters larger than this in the picture (em height, or width when stretched) are left
// out: Qt would ask for gigabytes of glyph images.
constexpr double kMaxGlyphPixels = 8192;
constexpr int kMaxStretchPercent = 1000;

// The size of one logical unit in the fixed mapping modes; a twip is 1/1440 inch, about 0.0176 mm.
// The other modes give 0 and are scaled by other means in logicalToDevice.
double millimetresPerUnit(MapMode mode) {
    switch (mode) {
        case MapMode::LoMetric:
            return 0.1;
        case MapMode::HiMetric:
            return 0.01;
        case MapMode::LoEnglish:
            return 0.254;
        case MapMode::HiEnglish:
            return 0.0254;
        case MapMode::Twips:
            return 25.4 / 1440;
        default:
            return 0;
    }
}

// Operations 1, 6, 11 and 16 have no case here and yield SourceOver. For outlines drawShape deals
// with them itself, by changing the pen colour or the mode, or by not drawing at all.
QPainter::CompositionMode rop2Mode(int rop2) {
    switch (rop2) {
        case 2:
            return QPainter::RasterOp_NotSourceAndNotDestination;
        case 3:
            return QPainter::RasterOp_NotSourceAndDestination;
        case 4:
            return QPainter::RasterOp_NotSource;
        case 5:
            return QPainter::RasterOp_SourceAndNotDestination;
        case 7:
            return QPainter::RasterOp_SourceXorDestination;
        case 8:
            return QPainter::RasterOp_NotSourceOrNotDestination;
        case 9:
            return QPainter::RasterOp_SourceAndDestination;
        case 10:
            return QPainter::RasterOp_NotSourceXorDestination;
        case 12:
            return QPainter::RasterOp_NotSourceOrDestination;
        case 14:
            return QPainter::RasterOp_SourceOrNotDestination;
        case 15:
            return QPainter::RasterOp_SourceOrDestination;
        default:
            return QPainter::CompositionMode_SourceOver;
    }
}

// Windows' cosmetic dash patterns, in pixels (dash, gap, ...).
QList<qreal> cosmeticDashes(int style) {
    switch (style) {
        case kPenDash:
            return {18, 6};
        case kPenDot:
            return {3, 3};
        case kPenDashDot:
            return {9, 6, 3, 6};
        case kPenDashDotDot:
            return {9, 3, 3, 3, 3, 3};
        case kPenAlternate:
            return {1, 1};
        default:
            return {};
    }
}

GdiBrush solidBrush(QColor colour) {
    GdiBrush brush;
    brush.colour = colour;
    return brush;
}

}  // namespace

// The painter stays open on the picture for the canvas's whole life, so the picture must outlive
// the canvas.
GdiCanvas::GdiCanvas(QImage& picture, const QTransform& deviceToPicture, QSizeF devicePerMillimetre)
    : picture_(picture),
      painter_(&picture),
      deviceToPicture_(deviceToPicture),
      devicePerMillimetre_(devicePerMillimetre) {
    painter_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                            QPainter::SmoothPixmapTransform);
}

GdiCanvas::~GdiCanvas() = default;

void GdiCanvas::saveDc() {
    // At the limit the oldest state goes, which keeps the newest ones that relative restores ask
    // for. Positive levels then count from the oldest state still held.
    if (saved_.size() >= kMaxSavedDcs) saved_.erase(saved_.begin());
    saved_.push_back(dc_);
}

void GdiCanvas::restoreDc(int relative) {
    // Negative counts back from the newest; positive names a saved level from the oldest.
    qsizetype level = relative < 0 ? qsizetype(saved_.size()) + relative : relative - 1;
    // With three states saved, -1 gives level 2 (the newest) and 1 gives level 0 (the oldest). A
    // relative value of 0 gives -1 and is ignored, like every other level outside the list.
    if (level < 0 || level >= qsizetype(saved_.size())) return;
    dc_ = saved_[level];
    // The restored state and all newer ones are dropped: with three saved, restoring -2 leaves
    // one. The copy into dc_ has to come first.
    saved_.resize(level);
    // The cached transform and the painter's own clip are not part of dc_, so both must be brought
    // in line with the restored state.
    transformDirty_ = true;
    applyClip();
}

void GdiCanvas::setObjectCount(int count) {
    objects_.assign(std::clamp(count, 0, kMaxObjects), GdiObject{});
}

// Takes the lowest empty slot, so a slot freed by deleteObject is used again before later ones.
// The slot's position is the index by which the object is selected afterwards.
void GdiCanvas::addObject(GdiObject object) {
    for (GdiObject& slot : objects_) {
        if (std::holds_alternative<std::monostate>(slot)) {
            slot = std::move(object);
            return;
        }
    }
    // A file that creates more objects than its header declares: Windows would fail the
    // creation, so the object is dropped and later selections of it do nothing.
}

void GdiCanvas::setObject(std::uint32_t index, GdiObject object) {
    if (index < objects_.size()) objects_[index] = std::move(object);
}

const GdiObject* GdiCanvas::object(std::uint32_t index) const {
    return index < objects_.size() ? &objects_[index] : nullptr;
}

// Pens, brushes and fonts are copied into dc_, so deleting or replacing the slot later does not
// change what is selected. A region instead replaces the clip, mapped with the transform in force
// at this moment.
void GdiCanvas::selectObject(std::uint32_t index) {
    if (index & kStockObject) return selectStockObject(index & ~kStockObject);
    const GdiObject* chosen = object(index);
    if (chosen == nullptr) return;
    if (const auto* pen = std::get_if<GdiPen>(chosen)) dc_.pen = *pen;
    if (const auto* brush = std::get_if<GdiBrush>(chosen)) dc_.brush = *brush;
    if (const auto* font = std::get_if<LogicalFont>(chosen)) dc_.font = *font;
    if (const auto* region = std::get_if<QPainterPath>(chosen))
        combineClip(logicalToPicture().map(*region), 5);
}

// Emptying the slot rather than erasing it keeps the indexes of the objects behind it.
void GdiCanvas::deleteObject(std::uint32_t index) {
    if (index < objects_.size()) objects_[index] = GdiObject{};
}

void GdiCanvas::selectStockObject(std::uint32_t index) {
    static const QColor greys[] = {Qt::white, QColor(192, 192, 192), QColor(128, 128, 128),
                                   QColor(64, 64, 64), Qt::black};
    if (index <= 4) dc_.brush = solidBrush(greys[index]);
    if (index == 5) dc_.brush.kind = GdiBrush::Kind::Null;
    if (index == 6 || index == 7 || index == 8) {
        dc_.pen = GdiPen{};
        dc_.pen.colour = index == 6 ? QColor(Qt::white) : QColor(Qt::black);
        if (index == 8) dc_.pen.style = kPenNull;
    }
    // Index 15 is the default palette in Windows' numbering, not a font, so it is left out. 10, 11
    // and 16 are the fixed-pitch fonts.
    if (index >= 10 && index <= 17 && index != 15) {
        dc_.font = LogicalFont{};
        if (index == 10 || index == 11 || index == 16) dc_.font.face = QStringLiteral("Courier");
    }
}

// Qt applies the left factor of a product first: world transform, minus window origin, scale, plus
// viewport origin. With window origin 100, window extent 200, viewport extent 400 and viewport
// origin 10, an x of 150 becomes 50, then 100, then 110.
QTransform GdiCanvas::logicalToDevice() const {
    QTransform page = QTransform::fromTranslate(-dc_.windowOrigin.x(), -dc_.windowOrigin.y());
    double sx = 1, sy = 1;
    if (dc_.mapMode == MapMode::Isotropic || dc_.mapMode == MapMode::Anisotropic) {
        const auto ratio = [](double viewport, double window) {
            // A window extent of 0 would divide by zero; that axis then stays unscaled.
            return window == 0 ? 1.0 : viewport / window;
        };
        sx = ratio(dc_.viewportExtent.width(), dc_.windowExtent.width());
        sy = ratio(dc_.viewportExtent.height(), dc_.windowExtent.height());
        if (dc_.mapMode == MapMode::Isotropic) {
            // Both axes take the smaller scale but keep their own direction: 2 and -3 become 2 and
            // -2.
            const double scale = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(scale, sx);
            sy = std::copysign(scale, sy);
        }
    } else if (dc_.mapMode != MapMode::Text) {
        const double mm = millimetresPerUnit(dc_.mapMode);
        sx = mm * devicePerMillimetre_.width();
        // In the fixed modes positive y points up, while device y points down, hence the minus
        // sign.
        sy = -mm * devicePerMillimetre_.height();
    }
    page *= QTransform::fromScale(sx, sy);
    page *= QTransform::fromTranslate(dc_.viewportOrigin.x(), dc_.viewportOrigin.y());
    return dc_.world * page;
}

// The product is cached, so code that changes the world transform, the mapping mode, an origin or
// an extent must set transformDirty_, or drawing goes on with the old mapping.
QTransform GdiCanvas::logicalToPicture() {
    if (transformDirty_) {
        logicalToPicture_ = logicalToDevice() * deviceToPicture_;
        transformDirty_ = false;
    }
    return logicalToPicture_;
}

// Measures how long a unit step along each logical axis is in the picture, which a rotation does
// not change: a scale of 2 turned by 90 degrees has m11 = 0 and m12 = 2, and still gives 2.
QPointF GdiCanvas::pixelsPerUnit() {
    const QTransform t = logicalToPicture();
    return {std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22())};
}

void GdiCanvas::applyRop() {
    const QPainter::CompositionMode mode = rop2Mode(dc_.rop2);
    painter_.setCompositionMode(mode);
    // Raster operations combine the bits of whole pixels, so the partly covered edge pixels of
    // antialiasing are used only with plain painting.
    painter_.setRenderHint(QPainter::Antialiasing, mode == QPainter::CompositionMode_SourceOver);
}

// The painter's transform must be set before this is called, since a pattern brush is built with
// the inverse of it. fillWith and patternBlit both do so.
QBrush GdiCanvas::qtBrush(const GdiBrush& brush, bool forPattern) {
    switch (brush.kind) {
        case GdiBrush::Kind::Null:
            return Qt::NoBrush;
        case GdiBrush::Kind::Hatch: {
            static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                     Qt::FDiagPattern, Qt::BDiagPattern,
                                                     Qt::CrossPattern, Qt::DiagCrossPattern};
            // A hatch number outside 0 to 5 fills solid, which also keeps the array index in
            // range.
            return QBrush(brush.colour, brush.hatch >= 0 && brush.hatch < 6 ? hatches[brush.hatch]
                                                                            : Qt::SolidPattern);
        }
        case GdiBrush::Kind::Pattern: {
            // Works on a local copy, so the brush keeps its two-colour pattern and each fill takes
            // the text and background colours of that moment.
            QImage pattern = brush.pattern;
            if (brush.monochrome && forPattern) {
                // Set bits take the background colour, clear ones the text colour.
                pattern = pattern.convertToFormat(QImage::Format_RGB32);
                for (int y = 0; y < pattern.height(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(pattern.scanLine(y));
                    for (int x = 0; x < pattern.width(); ++x)
                        line[x] = qGray(line[x]) >= 128 ? dc_.backgroundColour.rgb()
                                                        : dc_.textColour.rgb();
                }
            }
            QBrush qt(pattern);
            // Patterns keep to the picture's pixels, whatever the mapping.
            qt.setTransform(painter_.transform().inverted());
            return qt;
        }
        default:
            return QBrush(brush.colour);
    }
}

// The shape is in logical units and is drawn through the transform already set on the painter;
// toPicture serves only to work out the width of cosmetic pens.
void GdiCanvas::strokeWith(const QPainterPath& shape, const GdiPen& pen,
                           const QTransform& toPicture) {
    const int style = pen.style & kPenStyleMask;
    if (style == kPenNull) return;
    const bool geometric = (pen.style & kPenGeometric) != 0;
    QPen qt(pen.colour);
    const bool cosmetic = pen.width <= 1 && !geometric;
    if (cosmetic) {
        // A cosmetic width counts in picture pixels, so the scale is applied by hand: width 1 at a
        // scale of 3 gives 3 pixels, and at 0.25 it is held at 1 so that thin lines do not fade
        // away in a small picture.
        qt.setWidthF(std::max(1.0, pen.width * std::hypot(toPicture.m11(), toPicture.m12())));
        qt.setCosmetic(true);
    } else {
        qt.setWidthF(pen.width);
    }
    const int cap = pen.style & kEndCapMask;
    qt.setCapStyle(cap == kEndCapSquare ? Qt::SquareCap
                   : cap == kEndCapFlat ? Qt::FlatCap
                                        : Qt::RoundCap);
    const int join = pen.style & kJoinMask;
    qt.setJoinStyle(join == kJoinBevel   ? Qt::BevelJoin
                    : join == kJoinMiter ? Qt::MiterJoin
                                         : Qt::RoundJoin);
    qt.setMiterLimit(dc_.miterLimit);
    // An empty list means a solid line. A pen wider than 1 that is not geometric stays solid
    // unless it brings its own dashes, because it matches neither branch below.
    QList<qreal> dashes;
    if (style == kPenUserStyle && !pen.dashes.empty()) {
        // Qt measures dashes in pen widths, the file in logical units: a dash of 12 with a pen 4
        // wide becomes 3. The lower bound keeps a dash of length 0 positive.
        for (double dash : pen.dashes) dashes << std::max(0.01, dash / std::max(1.0, pen.width));
        // Qt expects pairs of dash and gap, so an odd list is repeated once: 5, 2, 3 becomes 5, 2,
        // 3, 5, 2, 3.
        if (dashes.size() % 2 == 1) dashes << dashes;
    } else if (cosmetic || geometric) {
        dashes = cosmeticDashes(style);
    }
    if (!dashes.isEmpty()) {
        qt.setCapStyle(Qt::FlatCap);
        if (dc_.opaqueBackground) {
            // Copied before the dash pattern is set, so this pen draws a solid line in the
            // background colour; the dashes painted over it leave that colour in the gaps.
            QPen gaps = qt;
            gaps.setColor(dc_.backgroundColour);
            painter_.strokePath(shape, gaps);
        }
        qt.setDashPattern(dashes);
    }
    painter_.strokePath(shape, qt);
}

// The order matters: the transform has to be in place before qtBrush reads it. An opaque
// background goes under a hatch first, since Qt leaves the space between hatch lines unpainted.
void GdiCanvas::fillWith(const QPainterPath& shape, const GdiBrush& brush) {
    if (brush.kind == GdiBrush::Kind::Null) return;
    painter_.setTransform(logicalToPicture());
    applyRop();
    if (brush.kind == GdiBrush::Kind::Hatch && dc_.opaqueBackground)
        painter_.fillPath(shape, dc_.backgroundColour);
    painter_.fillPath(shape, qtBrush(brush, true));
}

void GdiCanvas::drawShape(const QPainterPath& shape, bool fill, bool stroke) {
    const QTransform toPicture = logicalToPicture();
    // While a path is open, shapes are collected and not painted. They are stored in picture
    // coordinates, so a later change of the mapping does not move the parts already added.
    if (pathOpen_) {
        path_.addPath(toPicture.map(shape));
        return;
    }
    if (dc_.rop2 == 11) return;  // R2_NOP
    QPainterPath filled = shape;
    filled.setFillRule(dc_.fillRule);
    if (fill) fillWith(filled, dc_.brush);
    if (!stroke) return;
    painter_.setTransform(toPicture);
    applyRop();
    // The pen colour in dc_ is borrowed for the operations that ignore it (1 draws black, 16
    // white) and must be put back after the stroke, or the next one would use the wrong colour.
    QColor saved = dc_.pen.colour;
    if (dc_.rop2 == 1 || dc_.rop2 == 16) dc_.pen.colour = dc_.rop2 == 1 ? Qt::black : Qt::white;
    // Operation 6 inverts what is there: XOR with white flips every colour bit. It has to follow
    // applyRop, which would set the mode back to SourceOver.
    if (dc_.rop2 == 6) {
        dc_.pen.colour = Qt::white;
        painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    }
    strokeWith(shape, dc_.pen, toPicture);
    dc_.pen.colour = saved;
}

// The current position stays in logical units, while the open path takes picture coordinates.
void GdiCanvas::moveTo(QPointF point) {
    dc_.position = point;
    if (pathOpen_) path_.moveTo(logicalToPicture().map(point));
}

void GdiCanvas::lineTo(QPointF point) {
    QPainterPath line(dc_.position);
    line.lineTo(point);
    continueFigure(line);
}

// Adds lines or curves to the figure in progress and moves the current position to their end.
// Without an open path they are drawn at once.
void GdiCanvas::continueFigure(const QPainterPath& path) {
    if (path.elementCount() == 0) return;
    dc_.position = path.currentPosition();
    if (!pathOpen_) return drawLines(path);
    const QPainterPath mapped = logicalToPicture().map(path);
    for (int i = 0; i < mapped.elementCount(); ++i) {
        const QPainterPath::Element e = mapped.elementAt(i);
        if (e.isMoveTo()) {
            // A move inside the added piece joins on instead of starting a new figure. If the path
            // ends at (10, 10), a piece starting at (20, 10) is reached by a line, and one
            // starting at (10, 10) needs none.
            if (path_.elementCount() == 0)
                path_.moveTo(e);
            else if (path_.currentPosition() != QPointF(e))
                path_.lineTo(e);
        } else if (e.isLineTo()) {
            path_.lineTo(e);
        } else if (e.isCurveTo() && i + 2 < mapped.elementCount()) {
            // Qt stores a cubic curve as three elements, of which only the first is marked as a
            // curve; the two after it are read here and skipped.
            path_.cubicTo(e, mapped.elementAt(i + 1), mapped.elementAt(i + 2));
            i += 2;
        }
    }
}

QPainterPath GdiCanvas::arc(const QRectF& box, QPointF start, QPointF end, bool moveToStart) {
    const QRectF r = box.normalized();
    const QPointF centre = r.center();
    // The tiny minimum keeps a box without width or height from dividing by zero in angleOf.
    const double rx = std::max(r.width() / 2, 1e-9), ry = std::max(r.height() / 2, 1e-9);
    const auto angleOf = [&](QPointF p) {
        // Dividing by the radii turns the ellipse into a circle, and negating y gives Qt's angles,
        // which run counterclockwise from three o'clock: a point straight above the centre is at
        // 90.
        return qRadiansToDegrees(std::atan2(-(p.y() - centre.y()) / ry, (p.x() - centre.x()) / rx));
    };
    const double from = angleOf(start);
    double sweep = angleOf(end) - from;
    // Counterclockwise as seen in the picture: a mapping that flips y flips the direction.
    bool clockwise = dc_.clockwise;
    if (logicalToPicture().determinant() < 0) clockwise = !clockwise;
    // Brings the sweep to the sign of the direction. From 170 to -170 the difference is -340,
    // which becomes 20 counterclockwise and stays -340 clockwise. Equal start and end angles give
    // a full turn, not an empty arc.
    if (clockwise) {
        while (sweep >= 0) sweep -= 360;
    } else {
        while (sweep <= 0) sweep += 360;
    }
    QPainterPath path;
    path.arcMoveTo(r, from);
    // In this form the arc continues from the current position, with a straight line to its first
    // point. The helper path only serves to find that point.
    if (!moveToStart) {
        path = QPainterPath();
        path.moveTo(dc_.position);
        QPainterPath start;
        start.arcMoveTo(r, from);
        path.lineTo(start.currentPosition());
    }
    path.arcTo(r, from, sweep);
    return path;
}

// XOR with white flips every colour bit, so inverting the same pixels twice brings them back.
// Antialiasing stays off afterwards; applyRop, text and the blits each set it anew.
void GdiCanvas::invert(const QPainterPath& shape) {
    painter_.setTransform(logicalToPicture());
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_.fillPath(shape, Qt::white);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GdiCanvas::setPixel(QPointF point, QColor colour) {
    const QPointF p = logicalToPicture().map(point);
    // From here the painter counts in picture pixels, so exactly one pixel is filled whatever the
    // mapping. Methods that draw in logical units set their own transform again.
    painter_.resetTransform();
    painter_.fillRect(QRectF(std::floor(p.x()), std::floor(p.y()), 1, 1), colour);
}

void GdiCanvas::beginPath() {
    path_ = QPainterPath();
    pathOpen_ = true;
}

void GdiCanvas::abortPath() {
    path_ = QPainterPath();
    pathOpen_ = false;
}

void GdiCanvas::closeFigure() {
    if (pathOpen_) path_.closeSubpath();
}

// The path is kept in picture coordinates, while fillWith draws through the current transform, so
// the shape is first taken back through the inverse. The path is used up by this.
void GdiCanvas::fillPath() {
    pathOpen_ = false;
    const QTransform back = logicalToPicture().inverted();
    QPainterPath shape = back.map(path_);
    shape.setFillRule(dc_.fillRule);
    fillWith(shape, dc_.brush);
    path_ = QPainterPath();
}

void GdiCanvas::strokePath() {
    // Has to be cleared before drawShape, which would otherwise add the shape to the path instead
    // of painting it.
    pathOpen_ = false;
    const QTransform back = logicalToPicture().inverted();
    drawShape(back.map(path_), false, true);
    path_ = QPainterPath();
}

void GdiCanvas::strokeAndFillPath() {
    pathOpen_ = false;
    const QTransform back = logicalToPicture().inverted();
    drawShape(back.map(path_), true, true);
    path_ = QPainterPath();
}

void GdiCanvas::selectClipPath(int mode) {
    pathOpen_ = false;
    // No mapping is needed here: the path and the clip are both in picture coordinates.
    QPainterPath region = path_;
    region.setFillRule(dc_.fillRule);
    combineClip(region, mode);
    path_ = QPainterPath();
}

// No clip means no limit, but intersecting and subtracting need an actual area to start from, so
// the whole picture stands in for it.
QPainterPath GdiCanvas::clipBase() const {
    if (dc_.clip) return *dc_.clip;
    QPainterPath all;
    all.addRect(QRectF(picture_.rect()));
    return all;
}

// The clip is stored in picture coordinates and Qt reads a clip path through the current
// transform, so that has to be reset first. The painter is left without a transform.
void GdiCanvas::applyClip() {
    painter_.resetTransform();
    if (dc_.clip)
        painter_.setClipPath(*dc_.clip);
    else
        painter_.setClipping(false);
}

void GdiCanvas::intersectClip(const QRectF& logical) {
    QPainterPath rect;
    rect.addRect(logical.normalized());
    combineClip(logicalToPicture().map(rect), 1);
}

void GdiCanvas::excludeClip(const QRectF& logical) {
    QPainterPath rect;
    rect.addRect(logical.normalized());
    combineClip(logicalToPicture().map(rect), 4);
}

void GdiCanvas::offsetClip(QPointF logical) {
    if (!dc_.clip) return;
    const QTransform t = logicalToPicture();
    // An offset is a distance, so the mapping's translation must drop out: at a scale of 2 with a
    // shift of 30, an offset of 5 gives 40 - 30 = 10.
    const QPointF shift = t.map(logical) - t.map(QPointF(0, 0));
    dc_.clip = dc_.clip->translated(shift);
    applyClip();
}

// The region must be in picture coordinates. Modes are 1 intersect, 2 unite, 3 exclusive or, 4
// subtract and 5 replace; other numbers leave the clip unchanged. Without a region the clip is
// removed, whatever the mode.
void GdiCanvas::combineClip(const std::optional<QPainterPath>& region, int mode) {
    if (mode == 5 || !region) {
        dc_.clip = region;
    } else if (mode == 1) {
        dc_.clip = clipBase().intersected(*region);
    } else if (mode == 2) {
        // Without a clip everything is already visible, so uniting adds nothing and no clip is
        // created.
        if (dc_.clip) dc_.clip = dc_.clip->united(*region);
    } else if (mode == 3) {
        const QPainterPath base = clipBase();
        dc_.clip = base.subtracted(*region).united(region->subtracted(base));
    } else if (mode == 4) {
        dc_.clip = clipBase().subtracted(*region);
    }
    applyClip();
}

void GdiCanvas::blit(const QRectF& destination, const QImage& source, const QRectF& sourceRect,
                     std::uint32_t rop) {
    // The operation sits in bits 16 to 23: 0x00CC0020, the plain copy, gives 0xCC.
    const int code = (rop >> 16) & 0xFF;
    // Also keeps a source rectangle without width or height away from the divisions below.
    if (source.isNull() || sourceRect.width() == 0 || sourceRect.height() == 0)
        return patternBlit(destination, rop);
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (code) {
        case 0xEE:
            mode = QPainter::RasterOp_SourceOrDestination;
            break;
        case 0x88:
            mode = QPainter::RasterOp_SourceAndDestination;
            break;
        case 0x66:
            mode = QPainter::RasterOp_SourceXorDestination;
            break;
        case 0x44:
            mode = QPainter::RasterOp_SourceAndNotDestination;
            break;
        case 0x33:
            mode = QPainter::RasterOp_NotSource;
            break;
        case 0x11:
            mode = QPainter::RasterOp_NotSourceAndNotDestination;
            break;
        case 0xBB:
            mode = QPainter::RasterOp_NotSourceOrDestination;
            break;
        case 0xAA:
            return;
        case 0xCC:
        case 0xC0:
            break;
        default:
            if ((code >> 4) == (code & 0xF)) return patternBlit(destination, rop);  // no source
    }
    QTransform t = logicalToPicture();
    // Maps source pixels to the destination first and only then through the logical mapping. For
    // 10 pixels drawn 40 wide at x = 100, source x 5 lands at 5 * 4 + 100 = 120. A negative
    // destination size mirrors the image.
    t = QTransform::fromScale(destination.width() / sourceRect.width(),
                              destination.height() / sourceRect.height()) *
        QTransform::fromTranslate(destination.x(), destination.y()) * t;
    painter_.setTransform(t);
    painter_.setCompositionMode(mode);
    // Windows stretches colour bitmaps by repeating pixels; shrinking is smoothed here so
    // that the picture keeps its detail when it is shown small.
    const bool shrinking = std::abs(t.m11()) < 1 && std::abs(t.m22()) < 1;
    // With a raster operation the pixels are not smoothed, because averaged colours would combine
    // into bits that the source does not hold.
    painter_.setRenderHint(QPainter::SmoothPixmapTransform,
                           shrinking && mode == QPainter::CompositionMode_SourceOver);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.drawImage(QPointF(0, 0), source, sourceRect);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void GdiCanvas::patternBlit(const QRectF& destination, std::uint32_t rop) {
    const int code = (rop >> 16) & 0xFF;
    QPainterPath area;
    area.addRect(destination);
    painter_.setTransform(logicalToPicture());
    painter_.setRenderHint(QPainter::Antialiasing, false);
    switch (code) {
        case 0x00:
            painter_.fillPath(area, Qt::black);
            break;
        case 0xFF:
            painter_.fillPath(area, Qt::white);
            break;
        case 0x55:
            invert(area);
            break;
        case 0x5A:
            painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter_.fillPath(area, qtBrush(dc_.brush, true));
            painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
            break;
        case 0xAA:
            break;
        default:
            // 0xF0, the plain pattern copy, comes here together with the codes that have no case
            // of their own.
            painter_.fillPath(area, qtBrush(dc_.brush, true));
    }
}

// The text is laid out in picture pixels around the reference point, then turned about it. Letter
// size, stretch and advances are therefore scaled by hand, because the painter's transform here
// holds only a shift and a rotation.
void GdiCanvas::text(QPointF reference, const QString& whole, const std::vector<double>& dx,
                     std::uint32_t options, const std::optional<QRectF>& rectangle) {
    const QString text = whole.left(kMaxTextCharacters);
    const QTransform t = logicalToPicture();
    // Comes before the check for empty text, since a record without characters may still fill its
    // rectangle.
    if (rectangle && (options & kTextOpaque)) {
        QPainterPath box;
        box.addRect(rectangle->normalized());
        painter_.setTransform(t);
        painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter_.fillPath(box, dc_.backgroundColour);
    }
    if (text.isEmpty()) return;
    if (dc_.textAlign & kAlignUpdatePosition) reference = dc_.position;
    const QPointF scale = pixelsPerUnit();
    const LogicalFont& logical = dc_.font;
    QFont font = metafileFont(logical);
    // The em height in picture pixels. A height of 0 takes the default in device units, so only
    // the device scale applies to it and not the mapping mode.
    double em = logical.height == 0 ? kDefaultFontHeight *
                                          std::hypot(deviceToPicture_.m21(), deviceToPicture_.m22())
                                    : std::abs(logical.height) * scale.y();
    // A positive height is that of the whole cell, a negative one that of the em. If ascent and
    // descent come to 115 at 100 pixels, a cell height of 23 gives an em of 20.
    if (logical.height > 0) {
        font.setPixelSize(100);
        const QFontMetricsF unit(font);
        em *= 100 / std::max(1.0, unit.ascent() + unit.descent());
    }
    // Written as a negated range so that a NaN from a broken transform is turned away too.
    if (!(em >= 0.05 && em <= kMaxGlyphPixels)) return;
    // Set in points because Qt's pixel size takes whole numbers only; at 96 dpi, 16 pixels are 12
    // points.
    font.setPointSizeF(em * 72.0 / 96.0);
    if (logical.width > 0) {
        // The width asked for is that of an average character: 6 pixels wanted against 8 natural
        // gives a stretch of 75 percent.
        const double wanted = logical.width * scale.x();
        const double natural = QFontMetricsF(font).averageCharWidth();
        if (natural > 0)
            font.setStretch(
                std::clamp(int(std::lround(100 * wanted / natural)), 1, kMaxStretchPercent));
    }
    const QFontMetricsF metrics(font);

    std::vector<double> advances(text.size());
    double total = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Advances given by the file are in logical units and are scaled here. Characters beyond
        // the end of dx fall back to the font's own advance plus the extra spacing.
        advances[i] = i < qsizetype(dx.size())
                          ? dx[i] * scale.x()
                          : metrics.horizontalAdvance(text[i]) + dc_.textCharExtra * scale.x();
        total += advances[i];
    }
    double left = 0;
    const int horizontal = dc_.textAlign & kAlignHorizontalMask;
    if (horizontal == kAlignRight) left = -total;
    if (horizontal == kAlignCenter) left = -total / 2;
    // With y pointing down, top alignment puts the baseline one ascent below the reference point,
    // bottom alignment one descent above it.
    double baseline = metrics.ascent();
    const int vertical = dc_.textAlign & kAlignVerticalMask;
    if (vertical == kAlignBaseline)
        baseline = 0;
    else if (vertical == kAlignBottom)
        baseline = -metrics.descent();

    const QPointF origin = t.map(reference);
    // The world transform may turn the text; the mapping mode's flips never do.
    const double turn = qRadiansToDegrees(std::atan2(dc_.world.m12(), dc_.world.m11()));
    // Escapement counts tenths of a degree counterclockwise, while a positive rotation here turns
    // clockwise, hence the minus: 900 becomes -90. The rotation acts before the shift, so the text
    // turns about its reference point.
    painter_.setTransform(QTransform::fromTranslate(origin.x(), origin.y())
                              .rotate(-double(logical.escapement) / 10.0 + turn));
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (rectangle && (options & kTextClipped)) {
        QPainterPath box;
        box.addRect(rectangle->normalized());
        // The rectangle follows the logical mapping and not the text's turn. It is mapped to the
        // picture and then back through the turned transform, because Qt reads the clip through
        // that one.
        painter_.setClipPath(painter_.transform().inverted().map(t.map(box)),
                             dc_.clip ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    if (dc_.opaqueBackground && !(rectangle && (options & kTextOpaque)))
        painter_.fillRect(QRectF(left, baseline - metrics.ascent(), total, metrics.height()),
                          dc_.backgroundColour);
    painter_.setFont(font);
    painter_.setPen(dc_.textColour);
    // Only text without special spacing is drawn as one string, which lets Qt shape and kern it;
    // otherwise each character is placed by its own advance.
    if (dx.empty() && dc_.textCharExtra == 0) {
        painter_.drawText(QPointF(left, baseline), text);
    } else {
        double x = left;
        for (qsizetype i = 0; i < text.size(); ++i) {
            painter_.drawText(QPointF(x, baseline), QString(text[i]));
            x += advances[i];
        }
    }
    // Takes the text's rectangle out of the clip again, so that later drawing is limited by
    // dc_.clip alone.
    if (rectangle && (options & kTextClipped)) applyClip();
    if (dc_.textAlign & kAlignUpdatePosition) {
        // The position is kept in logical units, so the width goes back through the scale; the
        // lower bound avoids a division by zero.
        const double unitsAlong = total / std::max(1e-9, scale.x());
        dc_.position = reference + QPointF(horizontal == kAlignRight ? -unitsAlong : unitsAlong, 0);
    }
}

}  // namespace platform::picture
