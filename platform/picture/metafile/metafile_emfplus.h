// SPDX-License-Identifier: GPL-2.0-or-later
// EMF+ records (the GDI+ drawing that EMF comments carry), drawn with QPainter.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "platform/picture/metafile/metafile_bytes.h"

namespace platform::picture {

// Whether the EMF+ records in one comment's data are all ones the player draws.
bool emfPlusCanDraw(const RecordBytes& comment);
// Whether a comment that opens with the EMF+ header says the file also holds GDI drawing.
bool emfPlusHeaderSaysDual(const RecordBytes& comment);

class EmfPlusPlayer {
public:
    EmfPlusPlayer(QPainter& painter, const QTransform& deviceToPicture, int depth);

    // Plays the EMF+ records in one comment's data.
    void play(const RecordBytes& comment);
    // After a GetDC record the GDI records that follow draw, until the next EMF+ record.
    bool gdiAllowed() const { return gdiAllowed_; }

    struct Pen {
        QPen pen;
        double width = 0;
    };
    struct StringFormat {
        int alignment = 0;
        int lineAlignment = 0;
    };
    struct Font {
        QFont font;
        double emSize = 12;
        int unit = 3;
    };
    using Object =
        std::variant<std::monostate, QBrush, Pen, QPainterPath, QImage, Font, StringFormat>;

private:
    struct State {
        QTransform world;
        std::optional<QPainterPath> clip;
    };

    void playRecord(std::uint16_t type, std::uint16_t flags, const RecordBytes& data);
    void object(std::uint16_t flags, const RecordBytes& data);
    QTransform toPicture() const;
    double unitScale(int unit) const;
    QBrush brush(std::uint16_t flags, std::uint32_t value) const;
    const Pen* pen(int id) const;
    void fill(const QPainterPath& shape, const QBrush& brush);
    void stroke(const QPainterPath& shape, int penId);
    void setClip(const std::optional<QPainterPath>& shape, int mode);
    void applyClip();
    // The font at the size its text is laid out at, and the scale from that to page units
    // (0 when the font's size is unusable).
    QFont layoutFont(const Font& font, double* shrink) const;
    void drawString(std::uint16_t flags, const RecordBytes& data);
    void drawDriverString(std::uint16_t flags, const RecordBytes& data);
    void drawImage(int id, const QRectF& source, const QPolygonF& target);

    QPainter& painter_;
    QTransform deviceToPicture_;
    int depth_;
    bool gdiAllowed_ = false;
    double dpiX_ = 96, dpiY_ = 96;
    int pageUnit_ = 2;
    double pageScale_ = 1;
    State state_;
    std::map<std::uint32_t, State> saved_;
    std::vector<Object> objects_;
    // Objects that come in several records: the bytes so far and the total announced.
    std::map<int, std::pair<QByteArray, std::uint32_t>> partial_;
};

}  // namespace platform::picture
