// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures on screens of more than one device pixel to the pixel: these tests run at the
// screens' own ratio and again at QT_SCALE_FACTOR 2 and 1.5 (see CMakeLists.txt). Sizes and
// places stay in logical pixels; the pixels are the screen's own.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <functional>

#include "platform/files/file_system.h"
#include "platform/picture/picture_fit.h"
#include "platform/picture/picture_loader.h"
#include "window_test_support.h"
#include "windows/board_geometry.h"
#include "windows/chooser_window.h"
#include "windows/main_window.h"
#include "windows/viewer_window.h"

namespace {

// The sum of three channels' differences past which two pixels look unalike.
constexpr int kVisibleDifference = 48;

// Black and white pixels in turn, like the finest detail of a photo.
QImage checkerImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.setPixel(x, y, (x + y) % 2 ? 0xffffffff : 0xff000000);
    }
    return image;
}

// What a view shows on screen, in device pixels.
QImage shownPixels(platform::forms::Control& control) {
    return control.widget().grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void expectSamePixels(const QImage& shown, const QImage& picture, const char* what) {
    ASSERT_GE(picture.width(), shown.width() - 1) << what;
    ASSERT_GE(picture.height(), shown.height() - 1) << what;
    int differing = 0;
    for (int y = 0; y < std::min(shown.height(), picture.height()); ++y) {
        for (int x = 0; x < std::min(shown.width(), picture.width()); ++x)
            differing += shown.pixel(x, y) != (picture.pixel(x, y) | 0xff000000);
    }
    EXPECT_EQ(differing, 0) << what;
}

// The expected pixel count of a logical size at `ratio`, give or take one.
void expectDeviceSize(QSize pixels, QSize logical, double ratio) {
    EXPECT_NEAR(pixels.width(), logical.width() * ratio, 1.0);
    EXPECT_NEAR(pixels.height(), logical.height() * ratio, 1.0);
}

// A program on the laptop-sized screen with a chosen picture, as the chooser's OK takes it.
// An error box (a decode that fails) is answered and counted, not waited on.
struct OnTheLaptop {
    OnTheLaptop() : program(nullptr) {
        main().window().setScreen(screenNamed("Laptop"));
        program.chooser().scrWidth.setValue(2);  // the widest board, 2 x 4
    }
    FrmMain& main() { return program.main(); }
    void choose(const QImage& image) {
        const QString path = folder.filePath("picture.bmp");
        writePicture(path, image);
        main().holdPicture(main().boardPicture(path));
        main().board.First = platform::kTrue;
        main().Form_Load();
        main().sizeToPicture();
    }
    MessageBoxAnswerer boxes;
    TestProgram program;
    QTemporaryDir folder;
};

}  // namespace

TEST(HiDpi, APictureReducedToFitIsHeldInTheScreensDevicePixels) {
    OnTheLaptop laptop;
    FrmMain& main = laptop.main();
    const double ratio = main.devicePixelRatio();
    const QImage photo = patternImage(2400, 1800);
    laptop.choose(photo);
    const platform::forms::Picture& held = main.PictureClip1.picture();
    // Its size in logical pixels is the board's rule, as at one device pixel to the pixel.
    const QSize logical = platform::picture::fittedWithin(photo.size(), main.pictureBound());
    EXPECT_EQ(held.widthPixels(), logical.width());
    EXPECT_NEAR(held.heightPixels(), logical.height(), 1);
    EXPECT_EQ(main.Width(), static_cast<float>((1.0 / 2 + 0.05 + 1.0) * held.widthPixels() * 15));
    EXPECT_EQ(held.devicePixelRatio(), ratio);
    expectDeviceSize(held.image().size(), held.logicalSize(), ratio);
    // The viewer shows the same pixels.
    EXPECT_EQ(laptop.program.view().Image1.picture().image().constBits(), held.image().constBits());

    // Each tile is its rectangle of the held pixels, drawn one to one on the screen.
    const int cellW = main.board.CellW().value();
    const int cellH = main.board.CellH().value();
    for (const int k : {0, 3, 6}) {
        const platform::forms::Picture& tile = laptop.program.tile(k).picture();
        EXPECT_EQ(tile.logicalSize(), QSize(cellW, cellH)) << k;
        EXPECT_EQ(tile.devicePixelRatio(), ratio) << k;
        expectDeviceSize(tile.image().size(), tile.logicalSize(), ratio);
        const double across = double(held.image().width()) / held.widthPixels();
        const double down = double(held.image().height()) / held.heightPixels();
        const QPoint from(std::lround(k % 2 * cellW * across), std::lround(k / 2 * cellH * down));
        EXPECT_EQ(tile.image().constBits(), held.image().constScanLine(from.y()) + from.x() * 4)
            << k;
        expectSamePixels(shownPixels(laptop.program.tile(k)), tile.image(), "tile");
    }
    // The viewer at full size draws them one to one too.
    FrmView& view = laptop.program.view();
    view.chkThumb.setValue(0);
    view.Rfsh();
    expectSamePixels(shownPixels(view.Image1), held.image(), "viewer");
}

TEST(HiDpi, DetailAsFineAsTheScreensPixelsReachesTheScreen) {
    OnTheLaptop laptop;
    FrmMain& main = laptop.main();
    const double ratio = main.devicePixelRatio();
    // As wide as the board's widest picture in device pixels: larger than the board takes in
    // logical pixels wherever there is more than one device pixel to the pixel.
    const int width = static_cast<int>(main.pictureBound().width() * ratio);
    const QImage checker = checkerImage(width, 400);
    laptop.choose(checker);
    const platform::forms::Picture& held = main.PictureClip1.picture();
    EXPECT_EQ(held.image().size(), checker.size());
    EXPECT_EQ(held.image().pixel(11, 7), checker.pixel(11, 7));
    // A tile on screen alternates black and white pixels: none is grey.
    const QImage shown = shownPixels(laptop.program.tile(0));
    int grey = 0;
    for (int y = 2; y < shown.height() - 2; ++y) {
        for (int x = 2; x < shown.width() - 2; ++x) {
            const int value = qGreen(shown.pixel(x, y));
            grey += value != 0 && value != 255;
        }
    }
    EXPECT_EQ(grey, 0);
}

TEST(HiDpi, APictureThatFitsKeepsItsSizeInLogicalPixels) {
    const QImage picture = patternImage(480, 360);
    TestProgram program(&picture);
    FrmMain& main = program.main();
    const double ratio = main.devicePixelRatio();
    // The window of one device pixel to the pixel.
    EXPECT_EQ(main.Width(), static_cast<float>((1.0 / 5 + 0.05 + 1.0) * 480 * 15));
    EXPECT_EQ(main.Height(), 360 * 15 + 1000);
    // Held enlarged for the screen, once, and drawn one to one.
    const platform::forms::Picture& held = main.PictureClip1.picture();
    EXPECT_EQ(held.logicalSize(), QSize(480, 360));
    EXPECT_EQ(held.devicePixelRatio(), ratio);
    expectDeviceSize(held.image().size(), held.logicalSize(), ratio);
    if (ratio == 1) {
        EXPECT_EQ(held.image(), picture);
    }
    const platform::forms::Picture& tile = program.tile(7).picture();
    EXPECT_EQ(tile.logicalSize(), QSize(96, 90));
    EXPECT_EQ(tile.devicePixelRatio(), ratio);
    expectDeviceSize(tile.image().size(), tile.logicalSize(), ratio);
    expectSamePixels(shownPixels(program.tile(7)), tile.image(), "tile");
}

TEST(HiDpi, TheDefaultPictureDrawnAtTwiceItsSizeServesFromOneAndAHalf) {
    const QImage picture(480, 360, QImage::Format_RGB32);
    QImage red = picture;
    red.fill(Qt::red);
    QImage blue(960, 720, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString sharper =
        platform::files::joinPath(platform::files::programFolder(), "leopard@2x.jpg");
    writePicture(sharper + ".bmp", blue);
    QFile::rename(sharper + ".bmp", sharper);  // a BMP under the JPEG name: decided by content
    TestProgram program(&red);
    QFile::remove(sharper);
    FrmMain& main = program.main();
    const double ratio = main.devicePixelRatio();
    const platform::forms::Picture& held = main.PictureClip1.picture();
    EXPECT_EQ(held.logicalSize(), QSize(480, 360));
    EXPECT_EQ(main.Width(), static_cast<float>((1.0 / 5 + 0.05 + 1.0) * 480 * 15));
    EXPECT_EQ(main.Height(), 360 * 15 + 1000);
    const QRgb shown = program.tile(0).picture().image().pixel(5, 5);
    expectDeviceSize(held.image().size(), held.logicalSize(), ratio);
    EXPECT_EQ(shown, ratio >= 1.5 ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
}

TEST(HiDpi, OnAScreenOfAnotherRatioTheTilesAreCutAfreshFromTheHeldPicture) {
    const QImage picture = patternImage(1200, 900);
    TestProgram program(&picture);
    FrmMain& main = program.main();
    main.Show();
    main.Picture1_Click(18);  // a game in progress stays as it is
    const float left = program.tile(18).Left();
    const std::int32_t held = main.PictureClip1.picture().Handle();
    QScreen* sharp = screenNamed("Sharp");
    ASSERT_NE(sharp, nullptr);
    const double before = main.devicePixelRatio();
    main.window().setScreen(sharp);
    const double after = main.devicePixelRatio();
    ASSERT_NE(after, before);
    EXPECT_TRUE(spinUntil([&] { return program.tile(0).picture().devicePixelRatio() == after; }));
    EXPECT_EQ(main.PictureClip1.picture().Handle(), held);  // nothing decoded again
    for (const int k : {0, 18}) {
        const platform::forms::Picture& tile = program.tile(k).picture();
        EXPECT_EQ(tile.devicePixelRatio(), after) << k;
        expectDeviceSize(tile.image().size(), tile.logicalSize(), after);
        expectSamePixels(shownPixels(program.tile(k)), tile.image(), "tile");
    }
    EXPECT_EQ(program.tile(18).Left(), left);
    EXPECT_EQ(main.board.MoveCount().value(), 1);
}

TEST(HiDpi, SeamsAreWholeDevicePixelsBetweenTilesOfWholeDevicePixels) {
    QImage red(400, 300, QImage::Format_RGB32);
    red.fill(Qt::red);
    TestProgram program(&red);
    FrmMain& main = program.main();
    const QImage board = main.client().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb ground = main.client().palette().window().color().rgb();
    const double ratio = main.devicePixelRatio();
    // Across the first row of tiles and down the first column: tile, seam, tile...
    const auto runsAlong = [&](int count, const std::function<QRgb(int)>& at) {
        std::vector<std::pair<QRgb, int>> runs;
        for (int i = 0; i < count; ++i) {
            const QRgb pixel = at(i);
            if (runs.empty() || runs.back().first != pixel) runs.push_back({pixel, 0});
            ++runs.back().second;
        }
        return runs;
    };
    const int across = static_cast<int>(5 * 81 * ratio);  // five tiles of 80 and their seams
    const int down = static_cast<int>(4 * 76 * ratio);
    const int middle = static_cast<int>(37 * ratio);
    for (const auto& runs : {runsAlong(across, [&](int x) { return board.pixel(x, middle); }),
                             runsAlong(down, [&](int y) { return board.pixel(middle, y); })}) {
        ASSERT_GE(runs.size(), 7u);
        for (size_t i = 0; i + 1 < runs.size(); ++i) {
            const QRgb expected = i % 2 == 0 ? qRgb(255, 0, 0) : ground;
            EXPECT_EQ(runs[i].first, expected) << i;  // nothing in between: no blend
            if (i % 2 == 1) {
                EXPECT_GE(runs[i].second, std::floor(ratio)) << "seam " << i;
                EXPECT_LE(runs[i].second, std::ceil(ratio)) << "seam " << i;
            }
        }
    }
}

// The preview is decoded for its box's device pixels, with room for a clean reduction to
// them, not at the board's size; OK decodes the board's picture on its own.
TEST(HiDpi, ThePreviewIsDecodedForItsBoxAndTheBoardOnItsOwn) {
    OnTheLaptop laptop;
    const QString path = laptop.folder.filePath("photo.bmp");
    writePicture(path, patternImage(2400, 1800));
    FrmPath& chooser = laptop.program.chooser();
    chooser.Dir1.setPath(laptop.folder.path());
    chooser.File1.setListIndex(0);  // the only file
    ASSERT_EQ(chooser.File1.FileName(), "photo.bmp");
    chooser.File1_Click();
    const platform::forms::Picture& preview = chooser.Image1.picture();
    ASSERT_FALSE(preview.isEmpty());
    const double ratio = laptop.main().devicePixelRatio();
    const QSize box = chooser.Image1.widget().size() * ratio;
    const QSize pixels = preview.image().size();
    EXPECT_GE(pixels.width(), box.width());
    EXPECT_GE(pixels.height(), box.height());
    EXPECT_LE(pixels.width(), 2 * box.width() + 1);
    EXPECT_LE(pixels.height(), 2 * box.height() + 1);
    EXPECT_EQ(preview.devicePixelRatio(), ratio);

    const platform::forms::Picture board = laptop.main().boardPicture(path);
    const QSize bound = laptop.main().pictureBound();
    EXPECT_TRUE(board.widthPixels() == bound.width() || board.heightPixels() == bound.height());
    EXPECT_GT(board.image().width(), pixels.width());
    EXPECT_EQ(board.devicePixelRatio(), ratio);
}

// A metafile, which has no pixels of its own, is drawn for the screen's device pixels:
// held at its natural size in logical pixels, with as many device pixels as the screen
// has, as sharp as its reference enlarged pixel for pixel (not enlarged smoothly after).
TEST(HiDpi, AMetafileIsDrawnForTheScreensDevicePixels) {
    OnTheLaptop laptop;
    const double ratio = laptop.main().devicePixelRatio();
    const QString path = QStringLiteral(PARQUO_METAFILE_FIXTURES "/wmf-colours.wmf");
    const platform::forms::Picture picture =
        platform::forms::LoadPicture(laptop.program.forms.timers, path, QSize(1000, 1000), ratio);
    EXPECT_EQ(picture.logicalSize(), QSize(100, 80));
    EXPECT_EQ(picture.devicePixelRatio(), ratio);
    expectDeviceSize(picture.image().size(), picture.logicalSize(), ratio);
    if (ratio != std::floor(ratio)) return;  // edges fall inside device pixels then
    const QImage reference =
        QImage(path + QStringLiteral(".png"))
            .scaled(picture.image().size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int blurred = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            const QRgb want = reference.pixel(x, y), got = picture.image().pixel(x, y);
            blurred += std::abs(qRed(want) - qRed(got)) + std::abs(qGreen(want) - qGreen(got)) +
                           std::abs(qBlue(want) - qBlue(got)) >
                       kVisibleDifference;
        }
    EXPECT_EQ(blurred, 0);
}

// A metafile too small for the board is drawn again at the enlarged size, not enlarged
// pixel for pixel: its antialiased edges stay one device pixel wide.
TEST(HiDpi, ASmallMetafileIsDrawnAgainAtTheBoardsEnlargement) {
    OnTheLaptop laptop;
    FrmMain& main = laptop.main();
    const double ratio = main.devicePixelRatio();
    const QString path = QStringLiteral(PARQUO_METAFILE_FIXTURES "/emf-transform-path.emf");
    const platform::forms::Picture held = main.boardPicture(path);
    const int factor = board_geometry::enlargement(QSize(100, 80), main.pictureBound());
    ASSERT_GT(factor, 1);
    EXPECT_EQ(held.logicalSize(), QSize(100, 80) * factor);
    EXPECT_EQ(held.devicePixelRatio(), ratio);
    const QImage drawn = platform::picture::loadPictureFile(
        path,
        QSize(static_cast<int>(main.pictureBound().width() * ratio),
              static_cast<int>(main.pictureBound().height() * ratio)),
        {}, ratio * factor);
    EXPECT_EQ(held.image().convertToFormat(QImage::Format_RGB32),
              drawn.convertToFormat(QImage::Format_RGB32));
    // Enlarged pixel for pixel it would not be the same.
    const QImage own = platform::picture::loadPictureFile(path, {});
    EXPECT_NE(own.scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                  .convertToFormat(QImage::Format_RGB32),
              drawn.convertToFormat(QImage::Format_RGB32));
}
