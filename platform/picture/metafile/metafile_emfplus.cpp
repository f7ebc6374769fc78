// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/metafile/metafile_emfplus.h"

#include <QGlyphRun>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QRawFont>
#include <QtMath>
#include <cmath>

#include "platform/picture/metafile/metafile_dib.h"
#include "platform/picture/metafile/metafile_fonts.h"
#include "platform/picture/metafile/metafile_player.h"

namespace platform::picture {
namespace {

// Plays EMF+ records with a QPainter. drawEmf first asks emfPlusCanDraw about each comment, then
// gives the comments in file order to one EmfPlusPlayer. play splits a comment into records and
// playRecord switches on their type; object() decodes brushes, pens, paths, regions, images and
// fonts into numbered slots, which later drawing records name in their flags or data. The slots,
// the world matrix and clip, the saved states and half-received objects last from one comment to
// the next. Drawing goes through toPicture(), which joins world, page and device transforms.
constexpr qsizetype kRecordHeader = 12;
// Must stay a power of two: ids taken from the flags are reduced with & (kObjectSlots - 1), so
// that 0 to 63 are the only indices that can come out.
constexpr int kObjectSlots = 64;
// Regions are trees read by recursion; this bound keeps a file from using up the stack.
constexpr int kMaxRegionDepth = 32;
constexpr int kMaxNestedMetafiles = 2;
// The limit on the announced size of an object that is split over records, 64 MiB.
constexpr std::uint32_t kMaxObjectBytes = 64u << 20;
// Text whose letters would come out larger than this in the picture, along either axis, or
// squeezed flatter than the ratio, is left out: Qt would ask for gigabytes of glyph images.
constexpr double kMaxGlyphPixels = 8192;
// The ratio between the longer and the shorter side of a letter, after the transform.
constexpr double kMaxGlyphSqueeze = 1000;

// drawable() treats the numbers from Header to SetTsClip as one unbroken range, so the first and
// last entries are also its limits. Numbers in the range with no name here count as drawable too
// and end in playRecord's default.
enum Type : std::uint16_t {
    Header = 0x4001,
    EndOfFile = 0x4002,
    Comment = 0x4003,
    GetDc = 0x4004,
    MultiFormatStart = 0x4005,
    MultiFormatSection = 0x4006,
    MultiFormatEnd = 0x4007,
    ObjectRecord = 0x4008,
    Clear = 0x4009,
    FillRects = 0x400A,
    DrawRects = 0x400B,
    FillPolygon = 0x400C,
    DrawLines = 0x400D,
    FillEllipse = 0x400E,
    DrawEllipse = 0x400F,
    FillPie = 0x4010,
    DrawPie = 0x4011,
    DrawArc = 0x4012,
    FillRegion = 0x4013,
    FillPath = 0x4014,
    DrawPath = 0x4015,
    FillClosedCurve = 0x4016,
    DrawClosedCurve = 0x4017,
    DrawCurve = 0x4018,
    DrawBeziers = 0x4019,
    DrawImage = 0x401A,
    DrawImagePoints = 0x401B,
    DrawString = 0x401C,
    SetRenderingOrigin = 0x401D,
    SetCompositingQuality = 0x4024,
    Save = 0x4025,
    Restore = 0x4026,
    BeginContainer = 0x4027,
    BeginContainerNoParams = 0x4028,
    EndContainer = 0x4029,
    SetWorldTransform = 0x402A,
    ResetWorldTransform = 0x402B,
    MultiplyWorldTransform = 0x402C,
    TranslateWorldTransform = 0x402D,
    ScaleWorldTransform = 0x402E,
    RotateWorldTransform = 0x402F,
    SetPageTransform = 0x4030,
    ResetClip = 0x4031,
    SetClipRect = 0x4032,
    SetClipPath = 0x4033,
    SetClipRegion = 0x4034,
    OffsetClip = 0x4035,
    DrawDriverString = 0x4036,
    StrokeFillPath = 0x4037,
    SerializableObject = 0x4038,
    SetTsGraphics = 0x4039,
    SetTsClip = 0x403A,
};

// The type number sits in bits 8 to 14 of an object record's flags. drawable() accepts the range
// from BrushObject to CustomLineCapObject, so the order matters.
enum ObjectType {
    BrushObject = 1,
    PenObject,
    PathObject,
    RegionObject,
    ImageObject,
    FontObject,
    StringFormatObject,
    ImageAttributesObject,
    CustomLineCapObject
};

// The same bit can mean different things in different records: 0x8000 is a plain colour for a fill
// and "continued" for an object, and 0x2000 is the matrix order for transforms and closing for
// DrawLines.
constexpr std::uint16_t kSolidColour = 0x8000;  // S: a colour instead of a brush
constexpr std::uint16_t kCompressed = 0x4000;   // C: 16-bit coordinates
constexpr std::uint16_t kAppend = 0x2000;       // A: the matrix goes after the world's
constexpr std::uint16_t kRelative = 0x0800;     // R: points relative to the one before
constexpr std::uint16_t kClosed = 0x2000;       // L: DrawLines closes the figure
constexpr std::uint16_t kContinued = 0x8000;    // an object that goes on in the next record

QColor argb(std::uint32_t value) {
    // fromRgba keeps the alpha byte; building the QColor straight from the number would make each
    // colour opaque.
    return QColor::fromRgba(value);
}

// A rectangle is x, y, width and height, in 8 bytes when compressed and 16 otherwise. The floats
// are not checked here, so callers test the result with finite() before use.
QRectF rectF(const RecordBytes& d, qsizetype at, bool compressed) {
    if (compressed) return QRectF(d.i16(at), d.i16(at + 2), d.i16(at + 4), d.i16(at + 6));
    return QRectF(d.f32(at), d.f32(at + 4), d.f32(at + 8), d.f32(at + 12));
}

bool finite(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

// `count` points from `at`; `end` is set past them.
QPolygonF pointsF(const RecordBytes& d, qsizetype at, qint64 count, std::uint16_t flags,
                  qsizetype* end = nullptr) {
    // A point takes at least two bytes in the shortest form, so a count above the size of the data
    // cannot be true. This comes before reserve(), which would otherwise ask for as much memory as
    // the file claims.
    if (count < 0 || count > d.size()) throw MetafileDamaged{};
    QPolygonF points;
    points.reserve(count);
    if (flags & kRelative) {
        // A relative coordinate is a signed number of 7 bits in one byte, or of 15 bits in two
        // when the top bit is set. The byte 0x7F gives 127 - 128 = -1; the bytes 0xFF 0xFE give
        // 0x7FFE - 0x8000 = -2.
        const auto value = [&](qsizetype& p) {
            const int first = d.u8(p++);
            if (!(first & 0x80)) return double((first & 0x40) ? first - 0x80 : first);
            int v = ((first & 0x7F) << 8) | d.u8(p++);
            if (v & 0x4000) v -= 0x8000;
            return double(v);
        };
        QPointF last;
        for (qint64 i = 0; i < count; ++i) {
            const double x = value(at);
            const double y = value(at);
            // Each pair is a step from the point before, and the first is a step from the origin.
            last += QPointF(x, y);
            points << last;
        }
    } else if (flags & kCompressed) {
        d.need(at, count * 4);
        for (qint64 i = 0; i < count; ++i)
            points << QPointF(d.i16(at + 4 * i), d.i16(at + 4 * i + 2));
        at += count * 4;
    } else {
        d.need(at, count * 8);
        for (qint64 i = 0; i < count; ++i) {
            const QPointF p(d.f32(at + 8 * i), d.f32(at + 8 * i + 4));
            // A point that is not finite condemns the whole record, since a path through it could
            // not be drawn.
            if (!std::isfinite(p.x()) || !std::isfinite(p.y())) throw MetafileDamaged{};
            points << p;
        }
        at += count * 8;
    }
    // Relative points vary in length, so a caller with data after the points, such as pathObject,
    // cannot work out their end by itself.
    if (end) *end = at;
    return points;
}

// As with the EMF matrices, a value that is not finite or is above 1e9 turns the whole matrix into
// the identity.
QTransform matrixAt(const RecordBytes& d, qsizetype at) {
    const QTransform t(d.f32(at), d.f32(at + 4), d.f32(at + 8), d.f32(at + 12), d.f32(at + 16),
                       d.f32(at + 20));
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
        if (!std::isfinite(v) || std::abs(v) > 1e9) return {};
    return t;
}

// Whether letters of `emPixels` under `transform` stay within a drawable size.
bool drawableText(double emPixels, const QTransform& transform) {
    // The lengths of the transformed axes give the letter's size in the picture. For 100 pixel
    // letters, axes of 0.5 and 0.0004 give 50 and 0.04; 50 is small enough, but the ratio is 1250,
    // so the text is refused. The floor of 1e-9 makes letters flattened to nothing fail as well.
    const double x = std::hypot(transform.m11(), transform.m12()) * emPixels;
    const double y = std::hypot(transform.m21(), transform.m22()) * emPixels;
    return std::isfinite(x) && std::isfinite(y) && std::max(x, y) <= kMaxGlyphPixels &&
           std::max(x, y) <= kMaxGlyphSqueeze * std::max(std::min(x, y), 1e-9);
}

// A cardinal spline through the points, as Bezier segments.
QPainterPath curve(const QPolygonF& p, double tension, bool closed, int offset = 0,
                   int segments = -1) {
    QPainterPath path;
    const qsizetype n = p.size();
    if (n < 2) return path;
    // A Bezier handle is a third of the tangent, hence the division. A tension of 0 puts the
    // handles on the points and gives straight lines.
    const double t = tension / 3;
    // Neighbours beyond the ends: a closed curve wraps round, with the added n making negative
    // indices work, while an open one repeats its end point.
    const auto at = [&](qsizetype i) {
        if (closed) return p[((i % n) + n) % n];
        return p[std::clamp<qsizetype>(i, 0, n - 1)];
    };
    // A closed curve has one segment more than an open one, from the last point back to the first.
    // offset and segments select a part, held to the segments that exist; a negative number of
    // segments means all that remain.
    const qsizetype last = closed ? n : n - 1;
    const qsizetype from = std::clamp<qsizetype>(offset, 0, last);
    const qsizetype to = segments < 0 ? last : std::min<qsizetype>(last, from + segments);
    path.moveTo(at(from));
    for (qsizetype i = from; i < to; ++i) {
        // With points at x = 0, 6 and 12 and a tension of 0.5, t is 1/6; the segment from 6 to 12
        // leaves with a handle at 6 + 12/6 = 8 and arrives with one at 12 - 6/6 = 11, the missing
        // fourth point being 12 again.
        const QPointF c1 = at(i) + (at(i + 1) - at(i - 1)) * t;
        const QPointF c2 = at(i + 1) - (at(i + 2) - at(i)) * t;
        path.cubicTo(c1, c2, at(i + 1));
    }
    if (closed) path.closeSubpath();
    return path;
}

// Reads the point count at 4, flags at 8, the points from 12 and then a type for each point.
// pointsF throws on a negative count, so it has to run before count is used to reserve the types.
QPainterPath pathObject(const RecordBytes& d) {
    const qint32 count = d.i32(4);
    const std::uint16_t flags = d.u16(8);
    qsizetype at = 12;
    const QPolygonF points = pointsF(d, at, count, flags, &at);
    std::vector<std::uint8_t> types;
    types.reserve(count);
    if (flags & 0x1000) {  // run-length encoded types
        while (qsizetype(types.size()) < count) {
            // Each pair of bytes is a run length in the low six bits and the type that is
            // repeated. Types beyond the count are dropped; a run of zero adds nothing and is
            // refused, as a row of them would only eat through the data.
            const int run = d.u8(at) & 0x3F;
            const std::uint8_t type = d.u8(at + 1);
            at += 2;
            for (int i = 0; i < run && qsizetype(types.size()) < count; ++i) types.push_back(type);
            if (run == 0) throw MetafileDamaged{};
        }
    } else {
        for (qint32 i = 0; i < count; ++i) types.push_back(d.u8(at + i));
    }
    QPainterPath path;
    for (qint32 i = 0; i < count; ++i) {
        // The low three bits are the kind: 0 starts a figure, 3 is a curve point, and others are
        // drawn as lines.
        const int kind = types[i] & 7;
        if (kind == 0)
            path.moveTo(points[i]);
        else if (kind == 3 && i + 2 < count) {
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
            // Moving on to the curve's end point also makes the test below look at that point's
            // close flag, which is where a curve carries it.
            i += 2;
        } else
            path.lineTo(points[i]);
        if (types[i] & 0x80) path.closeSubpath();
    }
    return path;
}

// The numbers serve both the clip modes in record flags and the operators of region trees:
// intersect, union, exclusive or, a without b, b without a. Any other number, 0 included, gives b
// alone.
QPainterPath combined(const QPainterPath& a, const QPainterPath& b, std::uint32_t mode) {
    switch (mode) {
        case 1:
            return a.intersected(b);
        case 2:
            return a.united(b);
        case 3:
            return a.subtracted(b).united(b.subtracted(a));
        case 4:
            return a.subtracted(b);
        case 5:
            return b.subtracted(a);
        default:
            return b;
    }
}

QPainterPath everything() {
    // An infinite area as a very large square, so that the path operations can cut pieces out of
    // it like any other shape.
    QPainterPath all;
    all.addRect(QRectF(-1e7, -1e7, 2e7, 2e7));
    return all;
}

// Reads one node and moves `at` past it, so the caller finds the next node there. Leaves are a
// rectangle, a path with its length in front, nothing, or everything; types 1 to 5 are operators
// followed by their two operands.
QPainterPath regionNode(const RecordBytes& d, qsizetype& at, int depth) {
    if (depth > kMaxRegionDepth) throw MetafileDamaged{};
    const std::uint32_t type = d.u32(at);
    at += 4;
    switch (type) {
        case 0x10000000: {
            QPainterPath rect;
            const QRectF r = rectF(d, at, false);
            // A rectangle that is not finite counts as empty, but its 16 bytes are still stepped
            // over, so that the rest of the tree stays aligned.
            if (finite(r)) rect.addRect(r);
            at += 16;
            return rect;
        }
        case 0x10000001: {
            const std::uint32_t size = d.u32(at);
            const QPainterPath path = pathObject(d.slice(at + 4, size));
            at += 4 + qsizetype{size};
            return path;
        }
        case 0x10000002:
            return {};
        case 0x10000003:
            return everything();
        default: {
            if (type < 1 || type > 5) throw MetafileDamaged{};
            // Both calls move `at`, so the left operand must be read in a statement of its own; as
            // arguments of one call their order would not be fixed, and exclusion is not
            // symmetric.
            const QPainterPath left = regionNode(d, at, depth + 1);
            const QPainterPath right = regionNode(d, at, depth + 1);
            return combined(left, right, type);
        }
    }
}

// An EMF+ bitmap (from its type field on): a compressed file, or rows of pixels in one of
// GDI+'s formats, with a palette for the indexed ones.
QImage pixelImage(const RecordBytes& d) {
    constexpr std::uint32_t kIndexed = 0x00010000, kAlpha = 0x00040000, kPremultiplied = 0x00080000;
    constexpr std::uint32_t kGrey16 = 0x00101004, kRgb565 = 0x00021006, kArgb1555 = 0x00061007;
    const qint32 width = d.i32(4), height = d.i32(8), stride = d.i32(12);
    const std::uint32_t format = d.u32(16);
    // The field at 20 tells a compressed file (1) from raw pixels. The file brings its own size,
    // so width, height and stride are not looked at.
    if (d.u32(20) == 1) return embeddedImage(d.slice(24, d.size() - 24).view());
    // At most 2^24 pixels, such as 4096 by 4096. The product is taken in 64 bits, as two 32-bit
    // sides could overflow. Rows stored with a zero or negative stride are not drawn.
    if (width <= 0 || height <= 0 || qint64{width} * height > (1 << 24) || stride <= 0) return {};
    // The second byte of the format is the number of bits per pixel: 0x00021006 has 0x10 there,
    // which is 16.
    const int bits = (format >> 8) & 0xFF;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return {};
    // A row must be long enough for its pixels. Together with need() below, this keeps the reads
    // in the loop inside the data.
    if (qint64{stride} * 8 < qint64{width} * bits) return {};
    qsizetype at = 24;
    std::vector<QRgb> palette;
    if (format & kIndexed) {
        // The palette has its flags at 24, its count at 28 and its colours from 32; the pixels
        // follow directly, so their offset moves with the count.
        const std::uint32_t count = d.u32(at + 4);
        if (count > 256) return {};
        for (std::uint32_t i = 0; i < count; ++i) palette.push_back(d.u32(at + 8 + 4 * i));
        at += 8 + qsizetype{count} * 4;
    }
    d.need(at, qint64{stride} * height);
    const bool alpha = (format & kAlpha) != 0;
    QImage image(width, height,
                 !alpha                      ? QImage::Format_RGB32
                 : (format & kPremultiplied) ? QImage::Format_ARGB32_Premultiplied
                                             : QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const qsizetype row = at + qsizetype{y} * stride;
        for (int x = 0; x < width; ++x) {
            const qsizetype p = row + qsizetype{x} * bits / 8;
            QRgb pixel = 0;
            if (bits < 8 || (bits == 8 && (format & kIndexed))) {
                // Pixels narrower than a byte are packed from the high bits down: at 4 bits, x = 0
                // has a shift of 4 and x = 1 a shift of 0.
                const int shift = bits == 8 ? 0 : 8 - bits - (x * bits) % 8;
                const std::uint32_t index = (d.u8(p) >> shift) & ((1u << bits) - 1);
                // An index beyond the palette gives opaque black instead of a read past the end of
                // the table.
                pixel = index < palette.size() ? palette[index] : 0xFF000000u;
            } else if (bits == 16) {
                const std::uint32_t v = d.u16(p);
                if (format == kGrey16)
                    pixel = qRgb(v >> 8, v >> 8, v >> 8);
                else if (format == kRgb565)
                    pixel =
                        qRgb((v >> 11) * 255 / 31, ((v >> 5) & 63) * 255 / 63, (v & 31) * 255 / 31);
                else
                    pixel =
                        qRgba(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31,
                              (v & 31) * 255 / 31, format == kArgb1555 && !(v & 0x8000) ? 0 : 255);
            } else {
                // The bytes are stored blue, green, red and, at 32 bits, alpha.
                pixel = qRgba(d.u8(p + 2), d.u8(p + 1), d.u8(p),
                              bits == 32 && alpha ? d.u8(p + 3) : 255);
            }
            // The RGB32 format wants its top byte set to 0xFF, which the file's unused byte need
            // not be.
            out[x] = alpha ? pixel : (pixel | 0xFF000000u);
        }
    }
    return image;
}

// The record types the player draws (or rightly leaves out, such as rendering hints).
bool drawable(std::uint16_t type, std::uint16_t flags) {
    // StrokeFillPath is refused here, and one refusal makes drawEmf give up the EMF+ records of
    // the whole file, not just that record.
    if (type == StrokeFillPath || type < Header || type > SetTsClip) return false;
    if (type == ObjectRecord) {
        // The mask drops the top bit, which marks a continued object, so that each part of a split
        // object is judged by its type.
        const int object = (flags >> 8) & 0x7F;
        return object >= BrushObject && object <= CustomLineCapObject;
    }
    return true;
}

}  // namespace

bool emfPlusCanDraw(const RecordBytes& comment) {
    // Walks the records just as EmfPlusPlayer::play does, but here a wrong size makes the answer
    // false. Requiring at least 12 bytes also guarantees that the loop moves on. A tail shorter
    // than a record header is ignored as padding.
    for (qsizetype at = 0; at + kRecordHeader <= comment.size();) {
        const std::uint16_t type = comment.u16(at), flags = comment.u16(at + 2);
        const std::uint32_t size = comment.u32(at + 4);
        if (size < kRecordHeader || size > comment.size() - at) return false;
        if (!drawable(type, flags)) return false;
        at += size;
    }
    return true;
}

bool emfPlusHeaderSaysDual(const RecordBytes& comment) {
    // Bit 0 of the header record's flags says that the file also holds a full set of plain EMF
    // records. The length test comes first, so that a short comment answers false instead of
    // throwing.
    return comment.has(0, 4) && comment.u16(0) == Header && (comment.u16(2) & 1) != 0;
}

// The slot table gets its full size once and is not resized here, so a masked id can index it
// without a further check.
EmfPlusPlayer::EmfPlusPlayer(QPainter& painter, const QTransform& deviceToPicture, int depth)
    : painter_(painter), deviceToPicture_(deviceToPicture), depth_(depth), objects_(kObjectSlots) {}

void EmfPlusPlayer::play(const RecordBytes& comment) {
    // Permission for plain records lasts only until the next EMF+ comment. A GetDc record in this
    // comment sets it again, and drawEmf asks for it after the call.
    gdiAllowed_ = false;
    for (qsizetype at = 0; at + kRecordHeader <= comment.size();) {
        const std::uint16_t type = comment.u16(at), flags = comment.u16(at + 2);
        const std::uint32_t size = comment.u32(at + 4);
        const std::uint32_t dataSize = comment.u32(at + 8);
        if (size < kRecordHeader || size > comment.size() - at) return;
        // The data length is given separately from the record length and is cut to what the record
        // holds, so that a false one cannot reach into the next record.
        const RecordBytes data =
            comment.slice(at + kRecordHeader, std::min<qsizetype>(dataSize, size - kRecordHeader));
        try {
            playRecord(type, flags, data);
        } catch (const MetafileDamaged&) {
            // A record whose fields run past its end is skipped.
        }
        at += size;
    }
}

// Device units per unit of length: points, inches, 1/300 inch and millimetres. At 96 dots per inch
// a point is 1.333, an inch 96 and a millimetre about 3.78. Other units count as device units,
// with a factor of 1.
double EmfPlusPlayer::unitScale(int unit) const {
    switch (unit) {
        case 3:
            return dpiY_ / 72;
        case 4:
            return dpiY_;
        case 5:
            return dpiY_ / 300;
        case 6:
            return dpiY_ / 25.4;
        default:
            return 1;
    }
}

// World units go to page units, then to device units, then to picture pixels. It is worked out
// anew for each use, since world, page unit and page scale can change between any two records.
QTransform EmfPlusPlayer::toPicture() const {
    const double page = unitScale(pageUnit_) * pageScale_;
    return state_.world * QTransform::fromScale(page, page) * deviceToPicture_;
}

QBrush EmfPlusPlayer::brush(std::uint16_t flags, std::uint32_t value) const {
    // With the solid bit the number is the colour itself; otherwise it is a slot. A slot that does
    // not exist or holds something else gives no brush, and fill() then draws nothing.
    if (flags & kSolidColour) return QBrush(argb(value));
    if (value < objects_.size())
        if (const auto* b = std::get_if<QBrush>(&objects_[value])) return *b;
    return Qt::NoBrush;
}

const EmfPlusPlayer::Pen* EmfPlusPlayer::pen(int id) const {
    // Gives null when the slot holds another kind of object, so callers must test it. The mask
    // keeps the index valid for any id.
    return std::get_if<Pen>(&objects_[id & (kObjectSlots - 1)]);
}

void EmfPlusPlayer::applyClip() {
    // The clip is kept in picture pixels, so the painter must have no transform while it is set.
    // The painter is left without one, which is why drawing methods set their own transform each
    // time.
    painter_.resetTransform();
    if (state_.clip)
        painter_.setClipPath(*state_.clip);
    else
        painter_.setClipping(false);
}

void EmfPlusPlayer::setClip(const std::optional<QPainterPath>& shape, int mode) {
    // No shape means no clipping, which is not the same as an empty shape, where nothing would be
    // drawn.
    if (!shape) {
        state_.clip.reset();
    } else {
        // The shape is mapped now, with the transforms in force, so later changes to the world or
        // page do not move the clip.
        const QPainterPath mapped = toPicture().map(*shape);
        state_.clip =
            mode == 0 ? mapped : combined(state_.clip.value_or(everything()), mapped, mode);
    }
    applyClip();
}

void EmfPlusPlayer::fill(const QPainterPath& shape, const QBrush& brush) {
    if (brush.style() == Qt::NoBrush) return;
    // The brush goes through the same transform as the shape, so gradients and textures scale and
    // turn with it.
    painter_.setTransform(toPicture());
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.fillPath(shape, brush);
}

void EmfPlusPlayer::stroke(const QPainterPath& shape, int penId) {
    const Pen* chosen = pen(penId);
    if (!chosen) return;
    QPen qt = chosen->pen;
    // Widths are in the pen's unit; zero or less than a pixel draws one pixel wide.
    const QTransform t = toPicture();
    // The square root of the determinant is the mean scale of the transform: a pen 2 wide at a
    // scale of 0.25 comes to 0.5 pixels and so becomes a cosmetic pen of 1 pixel, whose width no
    // longer depends on the transform.
    const double pixels = qt.widthF() * std::sqrt(std::abs(t.determinant()));
    if (pixels < 1) qt.setCosmetic(true), qt.setWidthF(1);
    painter_.setTransform(t);
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.strokePath(shape, qt);
}

// Stores one object in the slot given by the low byte of the flags, replacing what was there. A
// value is assigned only after it has been read in full, so a record that throws leaves the slot's
// old object in place.
void EmfPlusPlayer::object(std::uint16_t flags, const RecordBytes& input) {
    const int id = flags & 0xFF;
    const int type = (flags >> 8) & 0x7F;
    if (id >= kObjectSlots) return;
    RecordBytes d = input;
    // Declared at this level so that the joined bytes are still there while the switch below reads
    // them through d.
    QByteArray whole;
    if (flags & kContinued) {
        // The total size, then this record's part; the last part comes without the flag.
        const std::uint32_t total = d.u32(0);
        auto& [bytes, announced] = partial_[id];
        // The first part fixes the announced size, which is checked against the limit before
        // anything is collected. Parts that add up to more than was announced are thrown away.
        if (bytes.isEmpty()) announced = total;
        if (announced > kMaxObjectBytes) throw MetafileDamaged{};
        bytes += d.slice(4, d.size() - 4).view().toByteArray();
        if (bytes.size() > qsizetype(announced)) partial_.erase(id);
        return;
    }
    // A record without the flag ends a split object of the same id, if one was begun; the joined
    // bytes are then read as if they had come in one record.
    if (auto part = partial_.find(id); part != partial_.end()) {
        whole = part->second.first + input.view().toByteArray();
        partial_.erase(part);
        d = RecordBytes(whole);
    }
    switch (type) {
        case BrushObject: {
            const std::uint32_t kind = d.u32(4);
            if (kind == 0)
                objects_[id] = QBrush(argb(d.u32(8)));
            else if (kind == 1) {
                static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                         Qt::FDiagPattern, Qt::BDiagPattern,
                                                         Qt::CrossPattern, Qt::DiagCrossPattern};
                const std::uint32_t style = d.u32(8);
                objects_[id] =
                    QBrush(argb(d.u32(12)), style < 6 ? hatches[style] : Qt::Dense4Pattern);
            } else if (kind == 4) {
                const std::uint32_t brushFlags = d.u32(8);
                const QRectF rect = rectF(d, 16, false);
                // The ramp runs from the rectangle's left edge to its right one; any other
                // direction comes from the brush's matrix, set below.
                QLinearGradient ramp(rect.topLeft(), rect.topRight());
                ramp.setColorAt(0, argb(d.u32(32)));
                ramp.setColorAt(1, argb(d.u32(36)));
                // Optional parts begin at 48 and follow one another, so the matrix, when its flag
                // is set, pushes the colour table 24 bytes further.
                qsizetype at = 48;
                QTransform transform;
                if (brushFlags & 0x02) {
                    transform = matrixAt(d, at);
                    at += 24;
                }
                if (brushFlags & 0x04) {
                    const std::uint32_t count = d.u32(at);
                    if (count > 0 && count < 256) {
                        QGradientStops stops;
                        // The table holds its count, then all positions, then all colours: with 3
                        // entries the positions start 4 bytes in and the colours 16. These stops
                        // replace the two end colours.
                        for (std::uint32_t i = 0; i < count; ++i)
                            stops << QGradientStop(std::clamp<double>(d.f32(at + 4 + 4 * i), 0, 1),
                                                   argb(d.u32(at + 4 + 4 * count + 4 * i)));
                        ramp.setStops(stops);
                    }
                }
                // Wrap mode 4 keeps the end colours outside the ramp and 0 repeats the ramp; the
                // modes between have some form of mirroring and are shown as a reflection.
                ramp.setSpread(d.i32(12) == 4 ? QGradient::PadSpread : QGradient::ReflectSpread);
                if (d.i32(12) == 0) ramp.setSpread(QGradient::RepeatSpread);
                QBrush qt(ramp);
                qt.setTransform(transform);
                objects_[id] = qt;
            } else if (kind == 3) {
                // A path gradient, shown as a radial one from its centre colour.
                const std::uint32_t count = d.u32(24);
                const QColor centre = argb(d.u32(12));
                const QColor edge = count > 0 && count < 4096 ? argb(d.u32(28)) : centre;
                const QPointF middle(d.f32(16), d.f32(20));
                const qsizetype boundaryAt = 28 + qsizetype{count} * 4;
                QRectF bounds;
                if (d.u32(8) & 0x01)
                    bounds = pathObject(d.slice(boundaryAt + 4, d.u32(boundaryAt))).boundingRect();
                else
                    bounds = pointsF(d, boundaryAt + 4, d.i32(boundaryAt), 0).boundingRect();
                const double radius = std::max(bounds.width(), bounds.height()) / 2;
                QRadialGradient ramp(middle, std::max(radius, 1e-3));
                ramp.setColorAt(0, centre);
                ramp.setColorAt(1, edge);
                objects_[id] = QBrush(ramp);
            } else if (kind == 2) {
                const std::uint32_t brushFlags = d.u32(8);
                qsizetype at = 16;
                QTransform transform;
                if (brushFlags & 0x02) {
                    transform = matrixAt(d, at);
                    at += 24;
                }
                // The image object (its version and type, then the bitmap); one the player
                // cannot read fills nothing.
                const QImage image = pixelImage(d.slice(at + 4, d.size() - at - 4));
                QBrush qt = image.isNull() ? QBrush() : QBrush(image);
                qt.setTransform(transform);
                objects_[id] = qt;
            }
            return;
        }
        case PenObject: {
            const std::uint32_t penFlags = d.u32(8);
            const int unit = int(d.u32(12));
            // The width is changed from the pen's unit into page units, as stroke() draws under
            // the page transform. A pen of 3 points at 96 dots per inch, on a page in pixels, is 3
            // * 96 / 72 = 4 wide.
            const double width = d.f32(16) * unitScale(unit) / unitScale(pageUnit_);
            qsizetype at = 20;
            QPen qt;
            qt.setWidthF(std::isfinite(width) ? std::max(0.0, width) : 0);
            qt.setCapStyle(Qt::FlatCap);
            qt.setJoinStyle(Qt::MiterJoin);
            const auto cap = [](std::int32_t v) {
                return v == 2 ? Qt::RoundCap : v == 1 ? Qt::SquareCap : Qt::FlatCap;
            };
            // The optional fields stand in the order of their flag bits, and each one present
            // moves the next. Fields that are not used, such as this matrix of 24 bytes, must
            // still be stepped over, or the brush at the end would be read from the wrong place.
            if (penFlags & 0x01) at += 24;
            // Qt has one cap style for both ends, so the start cap is taken and the end cap below
            // is only skipped.
            if (penFlags & 0x02) qt.setCapStyle(cap(d.i32(at))), at += 4;
            if (penFlags & 0x04) at += 4;
            if (penFlags & 0x08) {
                const std::uint32_t join = d.u32(at);
                qt.setJoinStyle(join == 1   ? Qt::BevelJoin
                                : join == 2 ? Qt::RoundJoin
                                            : Qt::MiterJoin);
                at += 4;
            }
            if (penFlags & 0x10) {
                const float limit = d.f32(at);
                if (std::isfinite(limit) && limit > 0) qt.setMiterLimit(limit);
                at += 4;
            }
            if (penFlags & 0x20) {
                static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                                      Qt::DashDotLine, Qt::DashDotDotLine};
                const std::int32_t style = d.i32(at);
                if (style >= 0 && style < 5) qt.setStyle(styles[style]);
                at += 4;
            }
            if (penFlags & 0x40) at += 4;
            if (penFlags & 0x80) at += 4;
            if (penFlags & 0x100) {
                const std::uint32_t count = d.u32(at);
                // More than 256 dashes count as damage. Lengths are held between 0.01 and 1000, so
                // that a zero or negative one cannot produce endless dashes, and a pattern needs
                // at least a dash and a gap.
                if (count > 256) throw MetafileDamaged{};
                QList<qreal> dashes;
                for (std::uint32_t i = 0; i < count; ++i)
                    dashes << std::clamp<double>(d.f32(at + 4 + 4 * i), 0.01, 1000);
                if (dashes.size() >= 2) qt.setDashPattern(dashes);
                at += 4 + qsizetype{count} * 4;
            }
            if (penFlags & 0x200) at += 4;
            // These three have variable length: a count of 4-byte numbers, then two blocks with
            // their size in bytes in front.
            if (penFlags & 0x400) at += 4 + qsizetype{d.u32(at)} * 4;
            if (penFlags & 0x800) at += 4 + qsizetype{d.u32(at)};
            if (penFlags & 0x1000) at += 4 + qsizetype{d.u32(at)};
            // The pen's brush: its version, type and colour (solid) or a gradient.
            if (d.has(at, 12) && d.u32(at + 4) == 0) qt.setColor(argb(d.u32(at + 8)));
            objects_[id] = Pen{qt, width};
            return;
        }
        case PathObject:
            objects_[id] = pathObject(d);
            return;
        case RegionObject: {
            // The tree's first node comes after the version and the node count. The count is not
            // needed, as the operators tell how many operands follow.
            qsizetype at = 8;
            objects_[id] = regionNode(d, at, 0);
            return;
        }
        case ImageObject: {
            const std::uint32_t kind = d.u32(4);
            // pixelImage expects its data from the type field on, so the 4-byte version is cut
            // off.
            if (kind == 1) objects_[id] = pixelImage(d.slice(4, d.size() - 4));
            // A metafile inside the metafile is drawn at once into an image of at most 1024 by
            // 1024. Each level of EMF raises depth by one, and at 2 the image is left out, which
            // ends files that nest without end.
            if (kind == 2 && depth_ < kMaxNestedMetafiles) {
                const std::uint32_t metafileType = d.u32(8), size = d.u32(12);
                const RecordBytes nested = d.slice(16, size);
                try {
                    objects_[id] = metafileType <= 2
                                       ? drawWmf(nested, QSize(1024, 1024))
                                       : drawEmf(nested, QSize(1024, 1024), depth_ + 1);
                } catch (const MetafileUnsupported&) {
                } catch (const MetafileTooLarge&) {
                }
            }
            return;
        }
        case FontObject: {
            Font font;
            font.emSize = d.f32(4);
            font.unit = int(d.u32(8));
            const std::int32_t style = d.i32(12);
            LogicalFont logical;
            // The length is held to 256 characters, whatever the file says. The style number is a
            // set of bits: bold, italic, underline and strikeout from the lowest up.
            logical.face = d.utf16(24, std::min<std::uint32_t>(d.u32(20), 256));
            logical.weight = style & 1 ? 700 : 400;
            logical.italic = style & 2;
            logical.underline = style & 4;
            logical.strikeOut = style & 8;
            font.font = metafileFont(logical);
            // A size that is zero, negative or not finite would make the text vanish or break its
            // scale, so 12 is used, in the font's own unit.
            if (!std::isfinite(font.emSize) || font.emSize <= 0) font.emSize = 12;
            objects_[id] = font;
            return;
        }
        case StringFormatObject:
            objects_[id] = StringFormat{int(d.u32(12)), int(d.u32(16))};
            return;
        default:
            return;
    }
}

void EmfPlusPlayer::drawImage(int id, const QRectF& source, const QPolygonF& target) {
    const auto* image = std::get_if<QImage>(&objects_[id & (kObjectSlots - 1)]);
    // A source without width or height is refused because the next steps divide by both; three
    // target corners are needed for the parallelogram.
    if (!image || image->isNull() || target.size() < 3 || source.width() == 0 ||
        source.height() == 0)
        return;
    // The source rectangle onto the parallelogram of its upper-left, upper-right and
    // lower-left corners.
    const QPointF x = (target[1] - target[0]) / source.width();
    const QPointF y = (target[2] - target[0]) / source.height();
    // The columns send one source unit to x and y, and the translation puts the source's corner on
    // target[0]. With a source from 5 to 15 and a target from 100 to 120, x is 2 and the shift 100
    // - 10 = 90, so 5 lands on 100 and 15 on 120.
    const QTransform place(x.x(), x.y(), y.x(), y.y(),
                           target[0].x() - source.x() * x.x() - source.y() * y.x(),
                           target[0].y() - source.x() * x.y() - source.y() * y.y());
    painter_.setTransform(place * toPicture());
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Source and destination rectangle are the same here, since the transform alone does the
    // placing.
    painter_.drawImage(source, *image, source);
}

QFont EmfPlusPlayer::layoutFont(const Font& font, double* shrink) const {
    // Drawn in page units: the em size converted from the font's unit. Qt lays fonts out in
    // whole pixels at small sizes, so the text is laid out large and scaled down.
    constexpr double kLayoutSize = 100;
    constexpr double kLargestEm = 1e6;
    // A 12 point font at 96 dots per inch on a pixel page with scale 1 has an em of 16, and so a
    // shrink of 0.16 for letters laid out at 100. An em that is not positive, not a number or too
    // large gives a shrink of 0, which callers take as "do not draw".
    const double em = font.emSize * unitScale(font.unit) / unitScale(pageUnit_) / pageScale_;
    *shrink = em > 0 && em < kLargestEm ? em / kLayoutSize : 0;
    QFont qt = font.font;
    qt.setPixelSize(int(kLayoutSize));
    return qt;
}

// The font's slot is in the low byte of the flags; brush, format slot, length and layout box come
// first in the data, with the text from 28. A missing font draws nothing, while a missing format
// falls back to the default alignment.
void EmfPlusPlayer::drawString(std::uint16_t flags, const RecordBytes& d) {
    const auto* font = std::get_if<Font>(&objects_[flags & (kObjectSlots - 1)]);
    if (!font) return;
    const QBrush colour = brush(flags, d.u32(0));
    const std::uint32_t formatId = d.u32(4);
    const std::uint32_t length = d.u32(8);
    const QRectF layout = rectF(d, 12, false);
    if (!finite(layout) || length > d.size()) return;
    const QString text = d.utf16(28, length);
    StringFormat format;
    if (formatId < objects_.size())
        if (const auto* f = std::get_if<StringFormat>(&objects_[formatId])) format = *f;
    double shrink = 0;
    const QFont qt = layoutFont(*font, &shrink);
    if (shrink <= 0) return;
    // The painter works in layout units, 100 to the em, which are shrunk to page units before the
    // usual transform.
    const QTransform place = QTransform::fromScale(shrink, shrink) * toPicture();
    if (!drawableText(qt.pixelSize(), place)) return;
    painter_.setTransform(place);
    painter_.setFont(qt);
    painter_.setPen(QPen(colour, 0));
    // The box is in page units and must be enlarged as the letters are: a width of 32 at a shrink
    // of 0.16 becomes 200.
    const QRectF box(layout.topLeft() / shrink, layout.size() / shrink);
    int align = format.alignment == 1   ? Qt::AlignHCenter
                : format.alignment == 2 ? Qt::AlignRight
                                        : Qt::AlignLeft;
    align |= format.lineAlignment == 1   ? Qt::AlignVCenter
             : format.lineAlignment == 2 ? Qt::AlignBottom
                                         : Qt::AlignTop;
    if (box.width() <= 0 || box.height() <= 0) {
        QFontMetricsF metrics(qt);
        // Without a box there is nothing to wrap in. This drawText takes the baseline, so the text
        // is lowered by the ascent to put its top at the given point.
        painter_.drawText(box.topLeft() + QPointF(0, metrics.ascent()), text);
    } else {
        painter_.drawText(box, align | Qt::TextWordWrap, text);
    }
}

void EmfPlusPlayer::drawDriverString(std::uint16_t flags, const RecordBytes& d) {
    const auto* font = std::get_if<Font>(&objects_[flags & (kObjectSlots - 1)]);
    if (!font) return;
    const QBrush colour = brush(flags, d.u32(0));
    const std::uint32_t options = d.u32(4), matrixPresent = d.u32(8), count = d.u32(12);
    // Each letter takes 2 bytes for its code and 8 for its position, 10 together. All codes come
    // first, then all positions, then the optional matrix, and the offsets below follow from that.
    if (count > d.size() / 10) throw MetafileDamaged{};
    const QPolygonF positions = pointsF(d, 16 + qsizetype{count} * 2, count, 0);
    QTransform extra;
    if (matrixPresent) extra = matrixAt(d, 16 + qsizetype{count} * 10);
    double shrink = 0;
    const QFont qt = layoutFont(*font, &shrink);
    if (shrink <= 0) return;
    painter_.setFont(qt);
    painter_.setPen(QPen(colour, 0));
    const QFontMetricsF metrics(qt);
    QPointF pen = positions.isEmpty() ? QPointF() : positions[0];
    for (std::uint32_t i = 0; i < count; ++i) {
        // With option 4 just the first position is used and each further letter follows from the
        // width of the one before; otherwise every letter has its own position.
        const QPointF at = (options & 4) ? pen : positions[i];
        // Read from left to right: shrink the letter, move it to its place, apply the record's own
        // matrix, then go to the picture. The transform differs for each letter, so it is set
        // inside the loop.
        const QTransform place = QTransform::fromScale(shrink, shrink) *
                                 QTransform::fromTranslate(at.x(), at.y()) * extra * toPicture();
        if (!drawableText(qt.pixelSize(), place)) return;
        painter_.setTransform(place);
        // With option 1 the codes are characters, to be looked up in the font; without it they are
        // glyph numbers, which must go to Qt as a glyph run so that they are not looked up again.
        if (options & 1) {
            const QChar c(d.u16(16 + 2 * i));
            painter_.drawText(QPointF(0, 0), QString(c));
            // The advance is measured on the large layout font and has to be shrunk to page units:
            // 50 at 0.16 moves the pen by 8.
            pen += QPointF(metrics.horizontalAdvance(c) * shrink, 0);
        } else {
            QRawFont raw = QRawFont::fromFont(qt);
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes({d.u16(16 + 2 * i)});
            run.setPositions({QPointF(0, 0)});
            painter_.drawGlyphRun(QPointF(0, 0), run);
            const auto advances = raw.advancesForGlyphIndexes(QList<quint32>{d.u16(16 + 2 * i)});
            if (!advances.isEmpty()) pen += QPointF(advances[0].x() * shrink, 0);
        }
    }
}

// Fields are read at offsets from the start of the data, after the record header. In fills the
// data begins with the brush or colour, so the same shape's fields lie 4 bytes later than in the
// matching outline record.
void EmfPlusPlayer::playRecord(std::uint16_t type, std::uint16_t flags, const RecordBytes& d) {
    const bool compressed = flags & kCompressed;
    const int penId = flags & 0xFF;
    switch (type) {
        case Header:
            // The resolutions feed unitScale(), so a zero or absurd one is ignored and the value
            // held before stays.
            if (d.u32(8) > 0 && d.u32(8) < 100000) dpiX_ = d.u32(8);
            if (d.u32(12) > 0 && d.u32(12) < 100000) dpiY_ = d.u32(12);
            return;
        case GetDc:
            gdiAllowed_ = true;
            return;
        case ObjectRecord:
            return object(flags, d);
        case Clear: {
            // Without a transform the rectangle is in the device's own pixels, so the colour
            // covers the picture whatever the world and page are.
            painter_.resetTransform();
            painter_.fillRect(painter_.device() ? QRectF(0, 0, painter_.device()->width(),
                                                         painter_.device()->height())
                                                : QRectF(),
                              argb(d.u32(0)));
            return;
        }
        case FillRects:
        case DrawRects: {
            const bool filling = type == FillRects;
            const qsizetype at = filling ? 8 : 4;
            // The count stands right before the rectangles: at 4 when a brush comes first, at 0
            // when not. It is bounded by the smaller rectangle, 8 bytes; for larger ones each read
            // is checked in rectF.
            const std::uint32_t count = d.u32(at - 4);
            if (count > d.size() / 8) throw MetafileDamaged{};
            QPainterPath rects;
            const qsizetype each = compressed ? 8 : 16;
            for (std::uint32_t i = 0; i < count; ++i) {
                const QRectF r = rectF(d, at + i * each, compressed);
                if (finite(r)) rects.addRect(r);
            }
            if (filling)
                fill(rects, brush(flags, d.u32(0)));
            else
                stroke(rects, penId);
            return;
        }
        case FillPolygon: {
            QPainterPath shape;
            shape.addPolygon(pointsF(d, 8, d.u32(4), flags));
            shape.closeSubpath();
            return fill(shape, brush(flags, d.u32(0)));
        }
        case DrawLines: {
            QPainterPath lines;
            lines.addPolygon(pointsF(d, 4, d.u32(0), flags));
            if (flags & kClosed) lines.closeSubpath();
            return stroke(lines, penId);
        }
        case FillEllipse:
        case DrawEllipse: {
            QPainterPath shape;
            const QRectF r = rectF(d, type == FillEllipse ? 4 : 0, compressed);
            if (!finite(r)) return;
            shape.addEllipse(r);
            if (type == FillEllipse) return fill(shape, brush(flags, d.u32(0)));
            return stroke(shape, penId);
        }
        case FillPie:
        case DrawPie:
        case DrawArc: {
            const qsizetype at = type == FillPie ? 4 : 0;
            const double start = d.f32(at), sweep = d.f32(at + 4);
            const QRectF r = rectF(d, at + 8, compressed);
            if (!finite(r) || !std::isfinite(start) || !std::isfinite(sweep)) return;
            QPainterPath shape;
            if (type == DrawArc)
                shape.arcMoveTo(r, -start);
            else
                shape.moveTo(r.center());
            shape.arcTo(r, -start, -std::clamp(sweep, -3600.0, 3600.0));
            if (type != DrawArc) shape.closeSubpath();
            if (type == FillPie) return fill(shape, brush(flags, d.u32(0)));
            return stroke(shape, penId);
        }
        case FillRegion:
        case FillPath: {
            // Regions and paths are both stored as painter paths, so one case serves for the two
            // records.
            const auto* shape = std::get_if<QPainterPath>(&objects_[flags & (kObjectSlots - 1)]);
            if (shape) fill(*shape, brush(flags, d.u32(0)));
            return;
        }
        case DrawPath: {
            const auto* shape = std::get_if<QPainterPath>(&objects_[flags & (kObjectSlots - 1)]);
            // Here the flags name the path, so the pen's id comes from the data instead.
            if (shape) stroke(*shape, int(d.u32(0)));
            return;
        }
        case FillClosedCurve: {
            const QPolygonF points = pointsF(d, 12, d.u32(8), flags);
            return fill(curve(points, d.f32(4), true), brush(flags, d.u32(0)));
        }
        case DrawClosedCurve:
            return stroke(curve(pointsF(d, 8, d.u32(4), flags), d.f32(0), true), penId);
        case DrawCurve: {
            const QPolygonF points = pointsF(d, 16, d.u32(12), flags);
            // The curve is shaped by all the points, but only the segments from the given offset
            // on, and as many as asked for, are drawn.
            return stroke(curve(points, d.f32(0), false, int(d.u32(4)), int(d.u32(8))), penId);
        }
        case DrawBeziers: {
            const QPolygonF points = pointsF(d, 4, d.u32(0), flags);
            if (points.isEmpty()) return;
            QPainterPath path(points[0]);
            for (qsizetype i = 1; i + 2 < points.size(); i += 3)
                path.cubicTo(points[i], points[i + 1], points[i + 2]);
            return stroke(path, penId);
        }
        case DrawImage: {
            const QRectF source = rectF(d, 8, false);
            const QRectF target = rectF(d, 24, compressed);
            if (!finite(source) || !finite(target)) return;
            // Three corners are enough, as the fourth follows from them; the flags are passed
            // whole because drawImage masks the slot out of them.
            return drawImage(flags, source,
                             QPolygonF{target.topLeft(), target.topRight(), target.bottomLeft()});
        }
        case DrawImagePoints: {
            const QRectF source = rectF(d, 8, false);
            if (!finite(source)) return;
            return drawImage(flags, source,
                             pointsF(d, 28, std::min<std::uint32_t>(d.u32(24), 3), flags));
        }
        case DrawString:
            return drawString(flags, d);
        case DrawDriverString:
            return drawDriverString(flags, d);
        case Save:
        case BeginContainerNoParams:
            // States are saved under a number chosen by the file, not pushed on a stack; saving
            // again under the same number replaces the older state.
            saved_[d.u32(0)] = state_;
            return;
        case BeginContainer: {
            saved_[d.u32(32)] = state_;
            const QRectF target = rectF(d, 0, false), source = rectF(d, 16, false);
            if (finite(target) && finite(source) && source.width() != 0 && source.height() != 0) {
                const double scale = unitScale(flags & 0xFF) / unitScale(pageUnit_);
                // Moves the source's corner to the origin, scales it to the target's size and
                // moves it to the target, all before the world in force. With a source of 100 by
                // 100 at the origin, a target of 50 by 50 at (10, 10) and equal units, the point
                // (100, 100) lands on (60, 60).
                state_.world = QTransform::fromTranslate(-source.x(), -source.y()) *
                               QTransform::fromScale(target.width() / source.width() * scale,
                                                     target.height() / source.height() * scale) *
                               QTransform::fromTranslate(target.x(), target.y()) * state_.world;
            }
            return;
        }
        case Restore:
        case EndContainer: {
            const auto found = saved_.find(d.u32(0));
            // A number that was never saved, or was dropped already, changes nothing.
            if (found == saved_.end()) return;
            state_ = found->second;
            // The entries after the restored one go as well, so that a state saved inside it
            // cannot be restored later; this relies on saved_ keeping its numbers in order.
            saved_.erase(found, saved_.end());
            // The painter has its own copy of the clip, so putting back state_ alone would leave
            // the inner clip in force.
            return applyClip();
        }
        case SetWorldTransform:
            state_.world = matrixAt(d, 0);
            return;
        case ResetWorldTransform:
            state_.world = QTransform();
            return;
        case MultiplyWorldTransform:
        case TranslateWorldTransform:
        case ScaleWorldTransform:
        case RotateWorldTransform: {
            QTransform m;
            if (type == MultiplyWorldTransform) m = matrixAt(d, 0);
            if (type == TranslateWorldTransform) m = QTransform::fromTranslate(d.f32(0), d.f32(4));
            if (type == ScaleWorldTransform) m = QTransform::fromScale(d.f32(0), d.f32(4));
            if (type == RotateWorldTransform) m.rotate(d.f32(0));
            // A scale of zero would flatten everything that follows and could not be undone by a
            // later scale, so such a step is left out.
            if (!m.isInvertible() && type != MultiplyWorldTransform) return;
            // By default the new matrix acts on points before the present world; with the flag it
            // acts after it. With a world that moves by 100, a scale of 2 sends 10 to 120 by
            // default and to 220 when appended.
            state_.world = (flags & kAppend) ? state_.world * m : m * state_.world;
            return;
        }
        case SetPageTransform: {
            pageUnit_ = flags & 0xFF;
            const float scale = d.f32(0);
            // layoutFont() divides by the page scale, so it must never become zero; a bad value
            // counts as 1.
            pageScale_ = std::isfinite(scale) && scale > 0 ? scale : 1;
            return;
        }
        case ResetClip:
            return setClip(std::nullopt, 0);
        case SetClipRect: {
            QPainterPath rect;
            const QRectF r = rectF(d, 0, false);
            if (finite(r)) rect.addRect(r);
            // Bits 8 to 11 of the flags hold the combine mode, 0 for replacing the clip.
            return setClip(rect, (flags >> 8) & 0xF);
        }
        case SetClipPath:
        case SetClipRegion: {
            const auto* shape = std::get_if<QPainterPath>(&objects_[flags & (kObjectSlots - 1)]);
            if (shape) setClip(*shape, (flags >> 8) & 0xF);
            return;
        }
        case OffsetClip:
            if (state_.clip) {
                const QTransform t = toPicture();
                // The clip is in picture pixels, so the offset must be mapped as a direction:
                // subtracting the mapped origin takes the translation out. With a scale of 2 and a
                // shift of 100, an offset of 5 gives 110 - 100 = 10.
                state_.clip->translate(t.map(QPointF(d.f32(0), d.f32(4))) - t.map(QPointF()));
                applyClip();
            }
            return;
        default:
            return;  // rendering hints, comments and the end of the file
    }
}

}  // namespace platform::picture
