// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/helper/wmf_repair.h"

#include <QRegularExpression>
#include <QString>

#include "platform/picture/little_endian.h"
#include "platform/picture/picture_kind.h"

namespace platform::picture {
namespace {

constexpr std::uint16_t kMetaCreateRegion = 0x06FF;
constexpr std::uint16_t kMetaCreatePenIndirect = 0x02FA;
constexpr std::uint16_t kMetaEscape = 0x0626;
constexpr std::uint16_t kEscapeComment = 0x000F;
constexpr std::uint16_t kNullPenStyle = 5;

void writeU16(QByteArray& bytes, qsizetype offset, std::uint16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

bool drawsRegion(std::uint32_t function) {
    return function == 0x0228 || function == 0x0429 || function == 0x012A || function == 0x012B;
}

}  // namespace

// libwmf copies text as it stands in the file (Windows code page bytes, bare '&' and '<')
// into an SVG that declares no encoding; read it as Latin-1 and escape the text runs. It
// also fills every shape at half opacity, where Windows fills them solid.
QByteArray wellFormedWmfSvg(QByteArrayView svg) {
    static const QRegularExpression textRun(QStringLiteral("\n\t>(.*?)</text>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression bareAmpersand(
        QStringLiteral("&(?!(amp|lt|gt|quot|apos|#[0-9]+|#x[0-9a-fA-F]+);)"));
    const QString text = QString::fromLatin1(svg);
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    for (auto it = textRun.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).sliced(copied, match.capturedStart(1) - copied);
        QString run = match.captured(1);
        run.replace(bareAmpersand, QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;"));
        result += run;
        copied = match.capturedEnd(1);
    }
    result += QStringView(text).sliced(copied);
    result.replace(QStringLiteral("fill-opacity:0.5; "), QString());
    return result.toUtf8();
}

// libwmf refuses whole files over region records that Windows draws (it misreads their
// layout), so regions become null pens, keeping the object table's numbering, and the
// records that draw them become comments. Records keep their sizes; a malformed record
// ends the walk and is left for libwmf to judge.
void neutraliseRegions(QByteArray& wmf) {
    qsizetype offset = readU32(wmf, 0) == kPlaceableMetafileKey ? kPlaceableHeaderBytes : 0;
    offset += 18;  // METAHEADER
    while (offset + 6 <= wmf.size()) {
        const qint64 words = readU32(wmf, offset);
        const std::uint32_t function = readU16(wmf, offset + 4);
        if (function == 0 || words < 3 || words * 2 > wmf.size() - offset) return;
        if (function == kMetaCreateRegion && words >= 8) {
            writeU16(wmf, offset + 4, kMetaCreatePenIndirect);
            for (qsizetype p = offset + 6; p < offset + 16; p += 2) writeU16(wmf, p, 0);
            writeU16(wmf, offset + 6, kNullPenStyle);
        } else if (drawsRegion(function) && words >= 5) {
            writeU16(wmf, offset + 4, kMetaEscape);
            writeU16(wmf, offset + 6, kEscapeComment);
            writeU16(wmf, offset + 8, static_cast<std::uint16_t>((words - 5) * 2));
        }
        offset += words * 2;
    }
}

}  // namespace platform::picture
