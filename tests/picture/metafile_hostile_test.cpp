// SPDX-License-Identifier: GPL-2.0-or-later
// Metafiles built to hurt the player: each ends in its error, or draws, within a bound.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/picture/picture_loader.h"
#include "tests/support/runtime_errors.h"

using platform::picture::loadPictureFile;

namespace {

// Builds small EMF, EMF+ and WMF files byte by byte, each with one hostile trait, and loads them
// through the picture loader. The lowest functions write little-endian numbers, the next wrap them
// into records with their sizes, and emf() and wmf() add the file header and the end record. Each
// case is written to a temporary folder, then either has to fail with given words or has to draw
// at 100 x 80 pixels. Both outcomes share the time limit set here.
constexpr qint64 kBoundMilliseconds = 5000;

QByteArray u32(quint32 value) {
    QByteArray bytes(4, '\0');
    // The bytes are taken out by shifting, lowest first, so the result does not depend on the byte
    // order of the machine: 108 becomes 6C 00 00 00.
    for (int i = 0; i < 4; ++i) bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

QByteArray u16(quint16 value) {
    // The lowest bytes come first, so the left two are the 16-bit value: 0x041B gives 1B 04.
    return u32(value).left(2);
}

QByteArray emfRecord(quint32 type, const QByteArray& payload = {}) {
    // The size counts the type and size fields too, so a record without payload says 8. Nothing is
    // padded, so callers pass payloads in multiples of four bytes.
    return u32(type) + u32(8 + payload.size()) + payload;
}

// A 100 x 80 pixel EMF holding `records`, with its end record.
QByteArray emf(const QByteArray& records) {
    // These fields make up exactly the 108 bytes that the second one announces. The bounds 0 to 99
    // and 0 to 79 are inclusive, which gives 100 x 80. The frame is in hundredths of a millimetre
    // and must agree with the device of 960 pixels on 254 mm: 100 x 254 / 960 is 26.46 mm, hence
    // 2646, and 80 pixels give 2117.
    QByteArray header = u32(1) + u32(108) + u32(0) + u32(0) + u32(99) + u32(79) + u32(0) + u32(0) +
                        u32(2646) + u32(2117) + u32(0x464D4520) + u32(0x10000) + u32(0) + u32(0) +
                        u16(8) + u16(0) + u32(0) + u32(0) + u32(0) + u32(960) + u32(960) +
                        u32(254) + u32(254) + u32(0) + u32(0) + u32(0) + u32(254000) + u32(254000);
    // The end record is 8 + 12 = 20 bytes long and repeats that size in its last field.
    return header + records + emfRecord(14, u32(0) + u32(16) + u32(20));
}

QByteArray emfPlus(const QByteArray& records) {
    // EMF+ records travel inside an EMF comment record. The length in front counts the four bytes
    // of the signature as well as the records.
    return emfRecord(70, u32(records.size() + 4) + u32(0x2B464D45) + records);
}

QByteArray plusRecord(quint16 type, quint16 flags, const QByteArray& data) {
    // Two sizes are written: the whole record with its 12 bytes of header, then the data alone.
    // For 16 bytes of data they are 28 and 16.
    return u16(type) + u16(flags) + u32(12 + data.size()) + u32(data.size()) + data;
}

QByteArray plusHeader() {
    return plusRecord(0x4001, 0, u32(0xDBC01002) + u32(0) + u32(96) + u32(96));
}

// A placeable 100 x 80 WMF holding `records`.
QByteArray wmf(const QByteArray& records) {
    QByteArray placeable =
        u32(0x9AC6CDD7) + u16(0) + u16(0) + u16(0) + u16(100) + u16(80) + u16(96) + u32(0) + u16(0);
    // The end record is three 16-bit words long, and its function number is 0.
    const QByteArray body = records + u32(3) + u16(0);
    // WMF sizes count 16-bit words, so the bytes are halved. A record of 14 bytes and the end
    // record of 6 make a body of 20, and with the 18 bytes of header that is 19 words.
    return placeable + u16(1) + u16(9) + u16(0x300) + u32((18 + body.size()) / 2) + u16(2) +
           u32(64) + u16(0) + body;
}

// The bytes are a function so that a file is built when its test runs, not when the table is set
// up; one of them takes 16 MB.
struct HostileMetafile {
    const char* name;
    std::function<QByteArray()> bytes;
    const char* expected;  // part of the error, or nullptr when the file draws
};

class HostileMetafileTest : public ::testing::TestWithParam<HostileMetafile> {};

TEST_P(HostileMetafileTest, EndsInItsErrorOrDrawsWithinItsBound) {
    const HostileMetafile& hostile = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QString::fromLatin1(hostile.name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(hostile.bytes());
    // Closing flushes the bytes, so the loader does not meet a half-written file.
    file.close();
    QElapsedTimer clock;
    clock.start();
    if (hostile.expected == nullptr) {
        EXPECT_EQ(loadPictureFile(file.fileName()).size(), QSize(100, 80));
    } else {
        const auto error = errorFrom([&] { loadPictureFile(file.fileName()); });
        EXPECT_NE(error.description().find(hostile.expected), std::string::npos)
            << error.description();
    }
    EXPECT_LT(clock.elapsed(), kBoundMilliseconds);
}

// The first two cases lie about one record's size. The EMF record claims 2147483632 bytes and
// brings 24, and the WMF record claims 0x40000000 words, which is 2147483648 bytes, and brings 14.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileMetafileTest,
    ::testing::Values(
        HostileMetafile{"record-past-the-end.emf",
                        [] { return emf(u32(43) + u32(0x7FFFFFF0) + QByteArray(16, '\0')); },
                        "EMF data cannot be read"},
        HostileMetafile{"record-past-the-end.wmf",
                        [] { return wmf(u32(0x40000000) + u16(0x041B) + QByteArray(8, '\0')); },
                        "WMF data cannot be read"},
        HostileMetafile{"too-many-records.emf",
                        [] {
                            QByteArray records;
                            const QByteArray saveDc = emfRecord(33);
                            records.reserve(saveDc.size() * 2'000'001);
                            // Each record is valid and 8 bytes long, 16000008 bytes together, so
                            // the count is the sole reason to refuse the file.
                            for (int i = 0; i < 2'000'001; ++i) records += saveDc;
                            return emf(records);
                        },
                        "EMF data cannot be read"},
        // Objects past the table, selected and deleted, and a rectangle after them.
        HostileMetafile{"objects-past-the-table.emf",
                        [] {
                            // The header written by emf() announces 8 handles, and all three
                            // indexes lie far beyond them. The file must still draw at its full
                            // size.
                            return emf(emfRecord(39, u32(70000) + u32(0) + u32(0) + u32(0)) +
                                       emfRecord(37, u32(0x7FFFFFFF)) +
                                       emfRecord(40, u32(0xFFFFFFFF)) +
                                       emfRecord(43, QByteArray(16, '\0')));
                        },
                        nullptr},
        // An EMF+ region nested deeper than any drawing needs.
        HostileMetafile{"deep-region.emf",
                        [] {
                            QByteArray nodes;
                            // Each node opens a further level and no leaf follows, so a reader
                            // that calls itself for each node would go 100000 calls deep on 400000
                            // bytes of data.
                            for (int i = 0; i < 100000; ++i) nodes += u32(1);
                            return emf(emfPlus(
                                plusHeader() +
                                plusRecord(0x4008, 0x0400, u32(0xDBC01002) + u32(100000) + nodes) +
                                plusRecord(0x4013, 0x8000, u32(0xFF000000))));
                        },
                        nullptr},
        // An object announced in parts of 4 GB.
        HostileMetafile{"endless-object.emf",
                        [] {
                            QByteArray parts;
                            // Each part announces 4294967295 bytes but brings 64, so the thousand
                            // parts carry 64000 bytes in all. Setting memory aside by the
                            // announced size would ask for 4 GB.
                            for (int i = 0; i < 1000; ++i)
                                parts += plusRecord(0x4008, 0x8000 | 0x0300,
                                                    u32(0xFFFFFFFF) + QByteArray(64, 'x'));
                            return emf(emfPlus(plusHeader() + parts));
                        },
                        nullptr}),
    [](const auto& info) {
        std::string name = info.param.name;
        // Dots and hyphens are not allowed in test names: "deep-region.emf" becomes
        // "deep_region_emf". The cast is needed because isalnum is undefined for negative values,
        // which a plain char may have.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

}  // namespace
