// SPDX-License-Identifier: GPL-2.0-or-later
// What WMF and EMF records draw on: a Windows device context (pens, brushes, fonts,
// mapping modes, world transform, clipping, paths, raster operations) drawn with QPainter
// onto the picture.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <optional>
#include <variant>
#include <vector>

#include "platform/picture/metafile/metafile_fonts.h"

namespace platform::picture {

struct GdiPen {
    int style = 0;     // PS_* style, end cap, join and type bits
    double width = 0;  // logical units; 0 draws one pixel wide
    QColor colour = Qt::black;
    std::vector<double> dashes;  // PS_USERSTYLE, in logical units
};

struct GdiBrush {
    enum class Kind { Solid, Null, Hatch, Pattern };
    Kind kind = Kind::Solid;
    QColor colour = Qt::white;
    int hatch = 0;
    QImage pattern;
    bool monochrome = false;  // a pattern drawn in the text and background colours
};

struct GdiPalette {};

using GdiObject =
    std::variant<std::monostate, GdiPen, GdiBrush, LogicalFont, QPainterPath, GdiPalette>;

enum class MapMode {
    Text = 1,
    LoMetric,
    HiMetric,
    LoEnglish,
    HiEnglish,
    Twips,
    Isotropic,
    Anisotropic
};

struct DeviceContext {
    GdiPen pen;
    GdiBrush brush;
    LogicalFont font;
    QColor textColour = Qt::black;
    QColor backgroundColour = Qt::white;
    bool opaqueBackground = true;
    int textAlign = 0;
    int textCharExtra = 0;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    int rop2 = 13;  // R2_COPYPEN
    MapMode mapMode = MapMode::Text;
    QPointF windowOrigin, viewportOrigin;
    QSizeF windowExtent{1, 1}, viewportExtent{1, 1};
    QTransform world;
    std::optional<QPainterPath> clip;  // in picture pixels
    QPointF position;
    bool clockwise = false;
    double miterLimit = 10;
};

class GdiCanvas {
public:
    // `deviceToPicture` maps the metafile's device units to the picture's pixels;
    // `devicePerMillimetre` gives the device's resolution for the metric mapping modes.
    GdiCanvas(QImage& picture, const QTransform& deviceToPicture, QSizeF devicePerMillimetre);
    ~GdiCanvas();

    DeviceContext& dc() { return dc_; }
    QPainter& painter() { return painter_; }
    const QTransform& deviceToPicture() const { return deviceToPicture_; }
    void stateChanged() { transformDirty_ = true; }

    void saveDc();
    void restoreDc(int relative);

    // The object table: WMF fills the lowest free slot, EMF names the slot.
    void setObjectCount(int count);
    void addObject(GdiObject object);
    void setObject(std::uint32_t index, GdiObject object);
    void selectObject(std::uint32_t index);
    void deleteObject(std::uint32_t index);
    const GdiObject* object(std::uint32_t index) const;
    void selectStockObject(std::uint32_t index);

    QTransform logicalToPicture();
    QTransform logicalToDevice() const;
    // The length in pixels of one logical unit along x and y.
    QPointF pixelsPerUnit();

    // Shapes in logical coordinates; inside a path bracket they only add to the path.
    void drawShape(const QPainterPath& shape, bool fill, bool stroke);
    void drawLines(const QPainterPath& lines) { drawShape(lines, false, true); }
    void moveTo(QPointF point);
    void lineTo(QPointF point);
    // Lines and curves that go on from the current position (LineTo, PolyBezierTo, ArcTo):
    // inside a path bracket they continue its figure. `path` starts with a move.
    void continueFigure(const QPainterPath& path);
    // Arcs from the start to the end radial, in the current arc direction.
    QPainterPath arc(const QRectF& box, QPointF start, QPointF end, bool moveToStart);
    void fillWith(const QPainterPath& shape, const GdiBrush& brush);
    void invert(const QPainterPath& shape);
    void setPixel(QPointF point, QColor colour);

    void beginPath();
    void endPath() { pathOpen_ = false; }
    void abortPath();
    void closeFigure();
    void fillPath();
    void strokePath();
    void strokeAndFillPath();
    void selectClipPath(int mode);

    void intersectClip(const QRectF& logical);
    void excludeClip(const QRectF& logical);
    void offsetClip(QPointF logical);
    // Combines a region in picture pixels with the clip (RGN_AND .. RGN_COPY).
    void combineClip(const std::optional<QPainterPath>& region, int mode);

    // A bitmap stretched over a logical rectangle with a ternary raster operation.
    void blit(const QRectF& destination, const QImage& source, const QRectF& sourceRect,
              std::uint32_t rop);
    // A raster operation without a source (PATCOPY, BLACKNESS, ...).
    void patternBlit(const QRectF& destination, std::uint32_t rop);

    // Text at a logical reference point; `dx` gives each character's advance in logical units.
    void text(QPointF reference, const QString& text, const std::vector<double>& dx,
              std::uint32_t options, const std::optional<QRectF>& rectangle);

    // For EMF+, which draws past the device context.
    void applyClip();

private:
    void applyRop();
    void strokeWith(const QPainterPath& shape, const GdiPen& pen, const QTransform& toPicture);
    QPainterPath clipBase() const;
    QBrush qtBrush(const GdiBrush& brush, bool forPattern);

    QImage& picture_;
    QPainter painter_;
    QTransform deviceToPicture_;
    QSizeF devicePerMillimetre_;
    DeviceContext dc_;
    std::vector<DeviceContext> saved_;
    std::vector<GdiObject> objects_;
    QPainterPath path_;  // in picture pixels
    bool pathOpen_ = false;
    QTransform logicalToPicture_;
    bool transformDirty_ = true;
};

// A Windows COLORREF (0x00BBGGRR).
inline QColor colourRef(std::uint32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

}  // namespace platform::picture
