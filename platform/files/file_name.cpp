// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/files/file_name.h"

namespace platform::files {
namespace {

// Valid UTF-8 never decodes to a lone surrogate, so these units can stand for stray bytes and be
// turned back: 0xFF becomes U+DCFF.
constexpr char16_t kStrayByteBase = 0xDC00;  // + the byte, 0x80..0xFF

// Length of the valid UTF-8 sequence at `i`, 0 when the byte there starts none.
int validSequenceLength(QByteArrayView bytes, qsizetype i) {
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    if (lead < 0x80) return 1;
    int length = 0;
    char32_t low = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, low = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, low = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, low = 0x10000;
    else
        return 0;
    // Also keeps the loop below from reading past the end.
    if (i + length > bytes.size()) return 0;
    // Keeps the lead byte's payload: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    char32_t code = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80) return 0;
        code = code << 6 | (at(i + k) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // The lower limit refuses overlong forms: E0 80 80 decodes to 0, below 0x800.
    return code < low || code > 0x10FFFF || surrogate ? 0 : length;
}

bool isValidUtf8(QByteArrayView bytes) {
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = validSequenceLength(bytes, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace

// Valid stretches are decoded and each other byte becomes one unit, so the bytes 61 FF 62 give
// U+0061 U+DCFF U+0062.
QString fileNameFromNative(QByteArrayView native) {
    if (isValidUtf8(native)) return QString::fromUtf8(native);  // nearly every name
    QString name;
    name.reserve(native.size());
    qsizetype i = 0;
    while (i < native.size()) {
        const int length = validSequenceLength(native, i);
        if (length == 0) {
            name.append(QChar(kStrayByteBase + static_cast<unsigned char>(native[i])));
            // Advances by one byte only, as the next may start a valid sequence.
            ++i;
        } else {
            name.append(QString::fromUtf8(native.sliced(i, length)));
            i += length;
        }
    }
    return name;
}

// Reverses fileNameFromNative, giving the stray bytes back unchanged.
QByteArray nativeFileName(const QString& name) {
    QByteArray native;
    native.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // Pairs are tested first because their low half may fall in the stray-byte range: U+10080
        // is D800 DC80.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            native.append(QStringView(name).sliced(i, 2).toUtf8());
            ++i;
        } else if (c.unicode() >= kStrayByteBase + 0x80 && c.unicode() <= kStrayByteBase + 0xFF) {
            native.append(static_cast<char>(c.unicode() - kStrayByteBase));
        } else if (c.isSurrogate()) {
            native.append("\xEF\xBF\xBD");  // a lone surrogate no listing gave: U+FFFD
        } else {
            native.append(QStringView(&c, 1).toUtf8());
        }
    }
    return native;
}

}  // namespace platform::files
