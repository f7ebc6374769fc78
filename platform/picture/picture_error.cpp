// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture/picture_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <optional>

#include "platform/picture/picture_limits.h"

namespace platform::picture {

namespace {

constexpr const char* kDamagedReason =
    QT_TRANSLATE_NOOP("Picture", "is damaged: its %1 data cannot be read.");
constexpr const char* kEndsEarlyReason =
    QT_TRANSLATE_NOOP("Picture", "ends early: part of its %1 data is missing.");
constexpr const char* kTooManyScansReason =
    QT_TRANSLATE_NOOP("Picture",
                      "has more than %1 scans of JPEG data, far more than any camera or editor "
                      "writes: it is damaged or hostile.");

constexpr const char* kUnshownRecordsReason =
    QT_TRANSLATE_NOOP("Picture", "draws with records Parquo cannot show.");

// Every reason a decoder in the helper can give.
constexpr const char* kDecoderReasons[] = {kDamagedReason, kEndsEarlyReason, kTooManyScansReason,
                                           kTooLargeReason, kUnshownRecordsReason};

QString translated(const char* reason) {
    return QCoreApplication::translate("Picture", reason);
}

// The values in `reason` where `english` has its markers %1, %2..., in the markers'
// order, or nothing when `reason` is not `english` with values put in.
std::optional<QStringList> valuesIn(const QString& reason, const QString& english) {
    static const QRegularExpression marker(QStringLiteral("%(\\d)"));
    QString pattern;
    QList<int> order;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : marker.globalMatch(english)) {
        pattern += QRegularExpression::escape(english.mid(done, match.capturedStart() - done));
        pattern += QStringLiteral("(.*?)");
        order.append(match.captured(1).toInt());
        done = match.capturedEnd();
    }
    pattern += QRegularExpression::escape(english.mid(done));
    const QRegularExpressionMatch found =
        QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(reason);
    if (!found.hasMatch()) return std::nullopt;
    QStringList values(order.size());
    for (qsizetype i = 0; i < order.size(); ++i) {
        const qsizetype slot = order[i] - 1;
        if (slot < 0 || slot >= values.size()) return std::nullopt;
        values[slot] = found.captured(static_cast<int>(i + 1));
    }
    return values;
}

}  // namespace

void raisePictureError(ErrorCode code, const QString& path, const QString& reason) {
    const QString description = QCoreApplication::translate("Picture", "The file \"%1\" %2")
                                    .arg(QDir::toNativeSeparators(path), reason);
    throw RuntimeError(code, description.toStdString());
}

QString damagedReason(PictureKind kind) {
    return translated(kDamagedReason).arg(QLatin1String(pictureKindName(kind)));
}

QString endsEarlyReason(PictureKind kind) {
    return translated(kEndsEarlyReason).arg(QLatin1String(pictureKindName(kind)));
}

QString tooManyScansReason(int most) {
    return translated(kTooManyScansReason).arg(most);
}

QString unshownRecordsReason() {
    return QLatin1String(kUnshownRecordsReason);
}

QString translatedReason(const QString& reason) {
    for (const char* english : kDecoderReasons) {
        const std::optional<QStringList> values = valuesIn(reason, QLatin1String(english));
        if (!values) continue;
        QString text = translated(english);
        for (const QString& value : *values) text = text.arg(value);
        return text;
    }
    return reason;
}

}  // namespace platform::picture
