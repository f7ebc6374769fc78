// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTimer>

#include "platform/files/file_system.h"
#include "platform/picture/picture_loader.h"
#include "window_test_support.h"
#include "windows/chooser_window.h"
#include "windows/main_window.h"
#include "windows/viewer_window.h"

namespace {

// The program with a 400 x 300 default picture, or none, and a folder of
// pictures to choose from.
struct Chooser {
    explicit Chooser(bool withDefault = true)
        : defaultImage(patternImage(400, 300)), program(withDefault ? &defaultImage : nullptr) {}
    QImage defaultImage;
    TestProgram program;
    QTemporaryDir folder;
    FrmMain& main() { return program.main(); }
    FrmPath& chooser() { return program.chooser(); }

    QString picture(const QString& name, int width, int height) {
        const QString path = folder.filePath(name);
        writePicture(path, patternImage(width, height));
        return path;
    }
    QString notAPicture(const QString& name) {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("this is plain text, not a picture");
        return path;
    }
    // Runs Choose Picture through its menu entry, with `inDialog` run while
    // the chooser is up; it must end the dialog.
    void choose(std::function<void(FrmPath&)> inDialog) {
        whenModal([this, inDialog] { inDialog(chooser()); });
        main().mnuFileChoose->trigger();
    }
    // Types the path and presses OK in the dialog; returns whether the dialog
    // stayed up, and then cancels it.
    bool choosePath(const QString& path) {
        bool stayed = false;
        choose([path, &stayed](FrmPath& dialog) {
            dialog.txtPath.setText(path);
            dialog.cmdOK_Click();
            stayed = dialog.Visible();
            if (stayed) dialog.cmdCancel_Click();
        });
        return stayed;
    }
    QListWidget& folders() { return static_cast<QListWidget&>(chooser().Dir1.widget()); }
    QAbstractItemView& files() { return static_cast<QAbstractItemView&>(chooser().File1.widget()); }
    QStringList fileNames() {
        QStringList names;
        const QAbstractItemModel& model = *files().model();
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.index(row, 0).data().toString();
        return names;
    }
    void select(const QString& name) {
        const qsizetype row = fileNames().indexOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        chooser().File1.setListIndex(static_cast<int>(row));
    }
    // A click on the file selected, as the mouse gives it; its Click runs once the
    // click has been handled.
    void clickSelected() {
        emit files().clicked(files().currentIndex());
        spin();
    }
};

}  // namespace

TEST(Chooser, FirstShowHasTheStartingBoardSizeAndAnEmptyPath) {
    Chooser c;
    FrmPath& chooser = c.chooser();
    EXPECT_FALSE(chooser.Visible());
    EXPECT_EQ(chooser.Caption(), "Choose a picture file:");
    EXPECT_EQ(chooser.File1.Pattern(),
              "*.jpg;*.bmp;*.gif;*.dib;*.emf;*.wmf;*.ico;*.cur;*.jpeg;*.jpe;*.jfif;*.png;*.webp;"
              "*.heic;*.heif;*.hif;*.avif;*.tif;*.tiff");
    EXPECT_EQ(chooser.scrWidth.Min().value(), 2);
    EXPECT_EQ(chooser.scrWidth.Max().value(), 12);
    EXPECT_EQ(chooser.scrHeight.Min().value(), 2);
    EXPECT_EQ(chooser.scrHeight.Max().value(), 10);
    EXPECT_EQ(chooser.defaultButton(), &chooser.cmdOK);
    // Nothing is listed while the chooser has never been shown.
    EXPECT_EQ(chooser.Dir1.Path(), "");
    EXPECT_EQ(chooser.File1.ListCount(), 0);
    bool shown = false;
    c.choose([&](FrmPath& dialog) {
        shown = dialog.Visible() && dialog.isModalShowing();
        EXPECT_EQ(dialog.Dir1.Path(), platform::files::startFolder());
        EXPECT_EQ(dialog.File1.Path(), dialog.Dir1.Path());
        EXPECT_EQ(dialog.scrWidth.Value().value(), 5);
        EXPECT_EQ(dialog.scrHeight.Value().value(), 4);
        EXPECT_EQ(dialog.lblWidth.Caption(), "Width: 5");
        EXPECT_EQ(dialog.lblHeight.Caption(), "Height: 4");
        EXPECT_EQ(dialog.txtPath.Text(), "");
        dialog.cmdCancel_Click();
    });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(c.chooser().Visible());
}

TEST(Chooser, FolderOpenedBeforeTheFirstShowIsKeptWhenItShows) {
    Chooser c;
    c.picture("kept.bmp", 10, 10);
    c.chooser().Dir1.setPath(c.folder.path());
    c.choose([&](FrmPath& dialog) {
        EXPECT_EQ(dialog.Dir1.Path(), c.folder.path());
        EXPECT_EQ(dialog.File1.ListCount(), 1);
        dialog.cmdCancel_Click();
    });
}

// A phone's, a camera app's, a browser's and a scanner's files, whatever the case of their
// endings, beside the eight kinds; anything else is left out.
TEST(Chooser, ListsTodaysPicturesBesideTheEightKinds) {
    Chooser c;
    const QStringList pictures = {"IMG_0001.HEIC", "IMG_0002.jpeg", "a.jpe",  "b.jfif",
                                  "shot.PNG",      "web.webp",      "c.avif", "d.heif",
                                  "e.hif",         "scan.tif",      "f.TIFF", "old.jpg"};
    for (const QString& name : pictures + QStringList{"notes.txt", "clip.mov", "x.png.txt"}) {
        QFile file(c.folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    c.chooser().Dir1.setPath(c.folder.path());
    QStringList listed = c.fileNames();
    QStringList expected = pictures;
    listed.sort(Qt::CaseInsensitive);
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listed, expected);
}

TEST(Chooser, OkWithAnEmptyPathSaysSoAndStays) {
    Chooser c;
    MessageBoxAnswerer boxes;
    bool stayed = false;
    c.choose([&](FrmPath& dialog) {
        dialog.cmdOK_Click();
        stayed = dialog.Visible();
        dialog.txtPath.setText(" ");  // only a truly empty path is "none"
        dialog.cmdOK_Click();
        dialog.cmdCancel_Click();
    });
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[0].text, "No Picture selected");
    EXPECT_EQ(boxes.seen[0].title, "Error");
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_NE(boxes.seen[1].text, "No Picture selected");
}

TEST(Chooser, FileClickComposesThePathAndPreviewsIt) {
    Chooser c;
    QDir(c.folder.path()).mkdir("sub");
    c.picture("sub/IMG_0001.JPG", 60, 40);
    c.picture("sub/.hidden.bmp", 10, 10);
    c.notAPicture("sub/notes.txt");
    FrmPath& chooser = c.chooser();
    // A folder written with its separator, as the root is, gets no second one.
    for (const QString& folder : {c.folder.filePath("sub"), c.folder.filePath("sub") + "/"}) {
        SCOPED_TRACE(folder.toStdString());
        chooser.Dir1.setPath(folder);
        EXPECT_EQ(c.fileNames(), QStringList{"IMG_0001.JPG"});
        c.select("IMG_0001.JPG");
        c.clickSelected();
        EXPECT_EQ(chooser.txtPath.Text(), c.folder.filePath("sub/IMG_0001.JPG"));
        EXPECT_EQ(chooser.Image1.picture().image().size(), QSize(60, 40));
        EXPECT_EQ(chooser.Image1.Width(), 2775);  // stretched over the preview box
        EXPECT_EQ(chooser.Image1.Height(), 1935);
    }
}

// A metafile smaller than the preview box is drawn again to fill it, sharp, where a small
// photo keeps its pixels (above).
TEST(Chooser, ASmallMetafileIsPreviewedDrawnToFillTheBox) {
    Chooser c;
    ASSERT_TRUE(QFile::copy(QStringLiteral(PARQUO_METAFILE_FIXTURES "/wmf-colours.wmf"),
                            c.folder.filePath("small.wmf")));  // 100 x 80
    FrmPath& chooser = c.chooser();
    chooser.Dir1.setPath(c.folder.path());
    c.select("small.wmf");
    c.clickSelected();
    const QSize box = chooser.Image1.widget().size() * chooser.devicePixelRatio();
    const QSize drawn = chooser.Image1.picture().image().size();
    EXPECT_GE(drawn.width(), box.width());
    EXPECT_GE(drawn.height(), box.height());
    EXPECT_EQ(drawn.width() * 4, drawn.height() * 5);  // its own shape, before the stretch
}

TEST(Chooser, TypedPathAndEnterLoadsItAndSizesTheWindow) {
    Chooser c;
    const QString path = c.picture("typed.bmp", 640, 480);
    c.choose([path](FrmPath& dialog) {
        dialog.txtPath.setText(path);
        dialog.txtPath.widget().setFocus();
        pressKey(dialog.txtPath.widget(), Qt::Key_Escape);  // not bound to Cancel
        EXPECT_TRUE(dialog.Visible());
        pressKey(dialog.txtPath.widget(), Qt::Key_Return);
        if (dialog.Visible()) dialog.cmdCancel_Click();
    });
    FrmMain& main = c.main();
    EXPECT_EQ(main.PictureClip1.widthPixels().value(), 640);
    EXPECT_EQ(main.Width(), 12000);
    EXPECT_EQ(main.Height(), 8200);
    EXPECT_EQ(main.board.CellW().value(), 128);
    EXPECT_EQ(c.program.view().Image1.picture().image().size(), QSize(640, 480));
    EXPECT_EQ(c.program.view().Image1.Height(), 3341.25f);  // laid out for it, hidden
    EXPECT_FALSE(c.program.view().Visible());
}

TEST(Chooser, CancelAppliesTheNewSizeToTheOldPicture) {
    Chooser c;
    FrmMain& main = c.main();
    main.Picture1_Click(18);
    c.choose([](FrmPath& dialog) {
        dialog.scrWidth.setValue(8);
        EXPECT_EQ(dialog.lblWidth.Caption(), "Width: 8");
        dialog.cmdCancel_Click();
    });
    EXPECT_EQ(main.board.xx.value(), 8);
    EXPECT_EQ(main.board.CellW().value(), 50);
    EXPECT_EQ(main.board.MoveCount().value(), 0);  // a fresh game
    EXPECT_EQ(main.Width(), static_cast<float>((1.0 / 8 + 0.05 + 1) * 400 * 15));
    EXPECT_EQ(main.PictureClip1.widthPixels().value(), 400);
}

TEST(Chooser, CloseBoxKeepsTheBoardSizeButStillRebuilds) {
    Chooser c;
    FrmMain& main = c.main();
    c.chooser().scrWidth.setValue(4);
    c.chooser().scrHeight.setValue(3);
    main.Form_Load();
    main.Picture1_Click(10);
    main.setWidth(1000);
    c.choose([](FrmPath& dialog) {
        dialog.scrWidth.setValue(8);
        dialog.txtPath.setText("kept?");
        dialog.window().close();
    });
    EXPECT_EQ(main.board.xx.value(), 4);
    EXPECT_EQ(main.board.yy.value(), 3);
    EXPECT_EQ(main.board.MoveCount().value(), 0);
    EXPECT_EQ(main.Width(), static_cast<float>((1.0 / 4 + 0.05 + 1) * 400 * 15));
    // Loaded afresh at the design values 4 and 3: the labels still show them.
    FrmPath& fresh = c.chooser();
    EXPECT_EQ(fresh.txtPath.Text(), "");
    EXPECT_EQ(fresh.lblWidth.Caption(), "Width: 4");
    EXPECT_EQ(fresh.lblHeight.Caption(), "Height: 3");
}

// The laptop-sized screen beside the large one: a phone photo is far larger.
TEST(Chooser, PhotoLargerThanTheScreenIsScaledToFitTheWindowsScreen) {
    Chooser c;
    FrmMain& main = c.main();
    QScreen* laptop = screenNamed("Laptop");
    main.window().setScreen(laptop);
    ASSERT_EQ(main.window().screen(), laptop);
    c.chooser().scrWidth.setValue(2);  // the widest board, 2 x 4
    EXPECT_FALSE(c.choosePath(c.picture("photo.bmp", 4032, 3024)));

    const QImage& board = main.PictureClip1.picture().image();
    EXPECT_EQ(board.size(), QSize(1032, 774));  // 1.55 x 1032 fits 1600 pixels
    EXPECT_LE(main.Width() / 15, 1600);
    EXPECT_LE(main.Height() / 15, 1200);
    // The viewer's copy is the same picture, in the same pixels.
    const QImage& shown = c.program.view().Image1.picture().image();
    EXPECT_NE(c.program.view().Image1.picture().Handle(), main.PictureClip1.picture().Handle());
    EXPECT_EQ(shown.size(), board.size());
    EXPECT_EQ(shown.constBits(), board.constBits());
    // Each tile view shows its rectangle of those pixels, with no copy of its own.
    const int cellW = main.board.CellW().value();
    const int cellH = main.board.CellH().value();
    EXPECT_EQ(cellW, 516);
    EXPECT_EQ(cellH, 193);
    const int bytesPerPixel = board.depth() / 8;
    for (int k = 0; k < 8; ++k) {
        const QImage& tile = c.program.tile(k).picture().image();
        EXPECT_EQ(tile.size(), QSize(cellW, cellH)) << k;
        EXPECT_EQ(tile.constBits(),
                  board.constScanLine(k / 2 * cellH) + k % 2 * cellW * bytesPerPixel)
            << k;
    }
    // The tile above the gap slides into it.
    const float top = c.program.tile(5).Top();
    main.Picture1_Click(5);
    EXPECT_EQ(c.program.tile(5).Top(), top + (cellH + 1) * 15);
    EXPECT_EQ(main.board.PlayerMoves().value(), 1);

    // A picture that fits the laptop's screen is taken as it is.
    c.chooser().scrWidth.setValue(5);
    c.choosePath(c.picture("fits.bmp", 1000, 750));
    EXPECT_EQ(main.PictureClip1.picture().image().size(), QSize(1000, 750));
    EXPECT_EQ(main.Width(), 18750);  // (1 / 5 + 0.05 + 1) x 1000 x 15
}

// The tallest picture is the viewer's at full size: H * 15 + 1500 twips fit 16 bits.
TEST(Chooser, PictureTallerThanTheViewerTakesIsScaledToTheTallestThatFits) {
    Chooser c;
    c.choosePath(c.picture("fits.bmp", 20, 2084));
    EXPECT_EQ(c.main().Height(), 32260);
    MessageBoxAnswerer boxes;
    c.choosePath(c.picture("tall.bmp", 300, 2200));
    spin();
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(c.main().PictureClip1.picture().image().size(), QSize(284, 2084));
    EXPECT_EQ(c.main().Height(), 32260);
    EXPECT_EQ(c.main().board.CellH().value(), 521);
    c.main().Picture1_Click(18);
    EXPECT_EQ(c.main().board.MoveCount().value(), 1);
}

namespace {

// Everything a refused picture must leave as it was.
struct GameState {
    std::int32_t clip, viewer;
    float mainWidth, mainHeight, viewerWidth, viewerHeight;
    int columns, rows, cellWidth, moves, player, loadedTiles;
    bool first;
    QString counters;
    std::vector<std::int32_t> tilePictures;
    std::vector<float> tileLefts, tileTops;
    std::vector<int> tilePositions;
    bool operator==(const GameState&) const = default;
};

GameState stateOf(Chooser& c) {
    FrmMain& main = c.main();
    FrmView& view = c.program.view();
    GameState state{main.PictureClip1.picture().Handle(),
                    view.Image1.picture().Handle(),
                    main.Width(),
                    main.Height(),
                    view.Width(),
                    view.Height(),
                    main.board.xx.value(),
                    main.board.yy.value(),
                    main.board.CellW().value(),
                    main.board.MoveCount().value(),
                    main.board.PlayerMoves().value(),
                    main.LoadedTiles().value(),
                    main.board.First != 0,
                    view.lblmoves.Caption() + view.lblComputer.Caption() + view.lblplayer.Caption(),
                    {},
                    {},
                    {},
                    {}};
    for (int k = 0; k <= state.loadedTiles; ++k) {
        state.tilePictures.push_back(c.program.tile(k).picture().Handle());
        state.tileLefts.push_back(c.program.tile(k).Left());
        state.tileTops.push_back(c.program.tile(k).Top());
        state.tilePositions.push_back(main.board.TilePos(k).value());
    }
    return state;
}

}  // namespace

TEST(Chooser, RefusedPictureAtOkChangesNothingAndCancelRebuildsOnTheOldOne) {
    struct Case {
        const char* what;
        std::function<QString(Chooser&)> file;
        bool thumbnail;
        const char* reason;
    };
    const Case cases[] = {
        {"not a picture", [](Chooser& c) { return c.notAPicture("broken.jpg"); }, true,
         "is not a picture"},
        {"not a picture, the viewer at full size",
         [](Chooser& c) { return c.notAPicture("broken.bmp"); }, false, "is not a picture"},
    };
    for (const Case& test : cases) {
        Chooser c;
        FrmView& view = c.program.view();
        view.chkThumb.setValue(test.thumbnail ? 1 : 0);
        view.Rfsh();
        c.program.resize(4, 3);
        c.main().sizeToPicture();
        c.main().Picture1_Click(10);  // a game in progress
        const GameState before = stateOf(c);
        ASSERT_EQ(before.moves, 1);
        const QString path = test.file(c);

        MessageBoxAnswerer boxes;
        bool stayed = false;
        GameState during{};
        c.choose([&](FrmPath& dialog) {
            dialog.txtPath.setText(path);
            dialog.cmdOK_Click();
            stayed = dialog.Visible();
            during = stateOf(c);
            dialog.cmdCancel_Click();
        });
        spin();
        EXPECT_TRUE(stayed) << test.what;
        EXPECT_TRUE(during == before) << test.what;
        ASSERT_EQ(boxes.seen.size(), 1u) << test.what;  // and none from the rebuild
        const QString text = boxes.seen[0].text;
        EXPECT_EQ(boxes.seen[0].title, "Error");
        EXPECT_TRUE(text.contains(path)) << text.toStdString();
        EXPECT_TRUE(text.contains(test.reason)) << text.toStdString();

        // Cancel rebuilt the board on the picture it had, at the size it had.
        const GameState after = stateOf(c);
        EXPECT_EQ(after.clip, before.clip) << test.what;
        EXPECT_EQ(after.viewer, before.viewer) << test.what;
        EXPECT_EQ(after.mainWidth, before.mainWidth) << test.what;
        EXPECT_EQ(after.mainHeight, before.mainHeight) << test.what;
        EXPECT_EQ(after.cellWidth, 100) << test.what;
        EXPECT_EQ(after.moves, 0) << test.what;
        EXPECT_FALSE(after.tilePictures == before.tilePictures) << test.what;  // cut afresh
    }
}

TEST(Chooser, PreviewThatFailsKeepsTheNewPathAndTheOldPreview) {
    Chooser c;
    c.picture("good.bmp", 30, 20);
    c.notAPicture("bad.gif");
    FrmPath& chooser = c.chooser();
    chooser.Dir1.setPath(c.folder.path());
    c.select("good.bmp");
    chooser.File1_Click();
    const std::int32_t preview = chooser.Image1.picture().Handle();
    MessageBoxAnswerer boxes;
    c.select("bad.gif");
    chooser.File1_Click();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(boxes.seen[0].text.contains("bad.gif")) << boxes.seen[0].text.toStdString();
    EXPECT_EQ(chooser.txtPath.Text(), c.folder.filePath("bad.gif"));
    EXPECT_EQ(chooser.Image1.picture().Handle(), preview);
}

TEST(Chooser, VanishedFolderShowsTheErrorAndLeavesTheList) {
    Chooser c;
    QDir(c.folder.path()).mkdir("gone");
    c.picture("a.bmp", 10, 10);
    FrmPath& chooser = c.chooser();
    chooser.Dir1.setPath(c.folder.path());
    QListWidget& folders = c.folders();
    const auto gone = folders.findItems("gone", Qt::MatchExactly);
    ASSERT_EQ(gone.size(), 1);
    const int rows = folders.count();
    QDir(c.folder.filePath("gone")).removeRecursively();
    MessageBoxAnswerer boxes;
    emit folders.itemActivated(gone[0]);  // a double-click opens it
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "Error");
    EXPECT_EQ(chooser.Dir1.Path(), c.folder.path());
    EXPECT_EQ(chooser.File1.Path(), c.folder.path());
    EXPECT_EQ(folders.count(), rows - 1);
    EXPECT_TRUE(folders.findItems("gone", Qt::MatchExactly).isEmpty());
    EXPECT_EQ(folders.currentItem()->text(), QDir(c.folder.path()).dirName());
    EXPECT_EQ(chooser.File1.ListCount(), 1);
}

TEST(Chooser, DoubleClickOnAFileChoosesIt) {
    Chooser c;
    c.picture("pick.bmp", 90, 60);
    c.choose([&](FrmPath& dialog) {
        dialog.Dir1.setPath(c.folder.path());
        dialog.scrWidth.setValue(3);
        dialog.scrHeight.setValue(3);
        c.select("pick.bmp");
        QAbstractItemView& files = c.files();
        emit files.clicked(files.currentIndex());  // a double-click starts with a click
        emit files.doubleClicked(files.currentIndex());
        if (dialog.Visible()) dialog.cmdCancel_Click();
    });
    // Enlarged three times for the board, as every picture this small is.
    EXPECT_EQ(c.main().PictureClip1.widthPixels().value(), 3 * 90);
    EXPECT_EQ(c.main().board.xx.value(), 3);
    EXPECT_EQ(c.main().board.CellW().value(), 90);
    EXPECT_EQ(c.main().board.CellH().value(), 60);
}

TEST(Chooser, EnterOnTheFocusedCancelButtonPressesCancel) {
    Chooser c;
    MessageBoxAnswerer boxes;
    bool hidden = false;
    c.choose([&](FrmPath& dialog) {
        dialog.cmdCancel.widget().setFocus();
        pressKey(dialog.cmdCancel.widget(), Qt::Key_Return);
        hidden = !dialog.Visible();
        if (!hidden) dialog.cmdCancel_Click();
    });
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(boxes.seen.empty());  // OK would have said "No Picture selected"
}

// With no picture anywhere, the window-size formulas would give a window of
// no width at all: the window keeps its size instead.
TEST(Chooser, CancelWithNoPictureKeepsTheWindowSize) {
    Chooser c(false);
    FrmMain& main = c.main();
    main.Show();
    const float width = main.Width();
    const float height = main.Height();
    c.choose([](FrmPath& dialog) { dialog.cmdCancel_Click(); });
    EXPECT_EQ(main.Width(), width);
    EXPECT_EQ(main.Height(), height);
    EXPECT_FALSE(main.board.First);
}

// Arrows, Home, End and the Page keys select as a click does: the path and the
// preview follow, and Enter then loads the file selected.
TEST(Chooser, KeyboardSelectionInTheFileListIsAClick) {
    Chooser c;
    c.picture("land.bmp", 40, 30);
    c.picture("moon.bmp", 50, 30);
    c.picture("portrait.bmp", 30, 40);
    c.picture("sea.bmp", 60, 30);
    struct Key {
        int key;
        QString text;
        QString selected;
    };
    const Key keys[] = {
        {Qt::Key_Down, {}, "moon.bmp"},    {Qt::Key_Down, {}, "portrait.bmp"},
        {Qt::Key_End, {}, "sea.bmp"},      {Qt::Key_Home, {}, "land.bmp"},
        {Qt::Key_PageDown, {}, "sea.bmp"}, {Qt::Key_Up, {}, "portrait.bmp"},
    };
    QSize loaded;
    c.choose([&](FrmPath& dialog) {
        dialog.Dir1.setPath(c.folder.path());
        QAbstractItemView& files = c.files();
        c.select("land.bmp");
        c.clickSelected();
        files.setFocus();
        for (const Key& k : keys) {
            SCOPED_TRACE(k.selected.toStdString());
            pressKey(files, k.key, k.text);
            spin();
            EXPECT_EQ(dialog.txtPath.Text(), c.folder.filePath(k.selected));
            const QImage expected(c.folder.filePath(k.selected));
            EXPECT_EQ(dialog.Image1.picture().image().size(), expected.size());
        }
        pressKey(files, Qt::Key_Return);
        if (dialog.Visible()) dialog.cmdCancel_Click();
    });
    // portrait.bmp, the last selected (enlarged for the board, its shape kept).
    const QSize board = c.main().PictureClip1.picture().image().size();
    EXPECT_EQ(board.width() * 4, board.height() * 3) << board.width() << "x" << board.height();
}

// Tab into the file list with nothing selected selects the first file and previews it,
// also when it is the only one; Down goes on from there and Enter loads the file
// selected, whatever the path held before.
TEST(Chooser, TabIntoTheFileListSelectsTheFirstFile) {
    struct Case {
        QStringList files;  // widths 260, 270, 280...
        int downs;
        int loadedWidth;
    } cases[] = {{{"only.bmp"}, 0, 260}, {{"a.bmp", "b.bmp", "c.bmp"}, 1, 270}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.files.join(' ').toStdString());
        Chooser c;
        for (int k = 0; k < test.files.size(); ++k)
            c.picture(test.files[k], 250 + 10 * (k + 1), 200);
        const QString typed = c.picture("typed.bmp", 349, 200);
        c.choose([&](FrmPath& dialog) {
            dialog.Dir1.setPath(c.folder.path());
            dialog.txtPath.setText(typed);
            activate(dialog);
            c.folders().setFocus();
            pressKey(c.folders(), Qt::Key_Tab);
            spin();
            EXPECT_TRUE(c.files().hasFocus());
            EXPECT_EQ(dialog.File1.FileName(), test.files[0]);
            EXPECT_EQ(dialog.txtPath.Text(), c.folder.filePath(test.files[0]));
            EXPECT_EQ(dialog.Image1.picture().image().size(), QSize(260, 200));
            for (int k = 0; k < test.downs; ++k) pressKey(c.files(), Qt::Key_Down);
            spin();
            EXPECT_EQ(dialog.Image1.picture().image().width(), test.loadedWidth);
            pressKey(c.files(), Qt::Key_Return);
            if (dialog.Visible()) dialog.cmdCancel_Click();
        });
        EXPECT_EQ(c.main().PictureClip1.widthPixels().value(), test.loadedWidth);
    }
}

// Typed letters select the first match at once, but it is previewed only once typing
// pauses: a damaged file that an early letter matches is never decoded on the way.
TEST(Chooser, TypeAheadPreviewsOnceTypingPauses) {
    Chooser c;
    c.notAPicture("sea.gif");
    c.picture("sun.bmp", 320, 200);
    c.picture("sky.bmp", 330, 200);
    MessageBoxAnswerer boxes;
    c.choose([&](FrmPath& dialog) {
        dialog.Dir1.setPath(c.folder.path());
        c.files().setFocus();
        pressKey(c.files(), Qt::Key_S, "s");
        pressKey(c.files(), Qt::Key_U, "u");
        EXPECT_EQ(dialog.File1.FileName(), "sun.bmp");
        EXPECT_EQ(dialog.txtPath.Text(), "");  // no Click yet
        EXPECT_TRUE(spinUntil([&] { return !dialog.Image1.picture().isEmpty(); }));
        EXPECT_EQ(dialog.Image1.picture().image().size(), QSize(320, 200));
        EXPECT_TRUE(boxes.seen.empty());

        spin(QApplication::keyboardInputInterval() + 50);  // the typing pause: a name afresh
        pressKey(c.files(), Qt::Key_S, "s");
        EXPECT_TRUE(spinUntil([&] { return !boxes.seen.empty(); }));
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_TRUE(boxes.seen[0].text.contains("sea.gif")) << boxes.seen[0].text.toStdString();

        // Enter before the pause previews the match and loads it.
        spin(QApplication::keyboardInputInterval() + 50);  // the typing pause: a name afresh
        pressKey(c.files(), Qt::Key_S, "s");
        pressKey(c.files(), Qt::Key_K, "k");
        pressKey(c.files(), Qt::Key_Return);
        if (dialog.Visible()) dialog.cmdCancel_Click();
    });
    EXPECT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(c.main().PictureClip1.widthPixels().value(), 330);
}

// Files added while the chooser was hidden, or since the folder was opened, are listed
// when it shows again and when the folder is opened again; the selection stays.
TEST(Chooser, FilesAreListedAfreshOnShowAndWhenTheFolderOpens) {
    Chooser c;
    c.picture("a.bmp", 10, 10);
    c.choose([&](FrmPath& dialog) {
        dialog.Dir1.setPath(c.folder.path());
        c.select("a.bmp");
        dialog.cmdCancel_Click();
    });
    c.picture("b.bmp", 10, 10);
    c.choose([&](FrmPath& dialog) {
        EXPECT_EQ(c.fileNames(), (QStringList{"a.bmp", "b.bmp"}));
        EXPECT_EQ(dialog.File1.FileName(), "a.bmp");
        c.picture("c.bmp", 10, 10);
        QListWidget& folders = c.folders();
        emit folders.itemActivated(folders.currentItem());  // the folder shown, opened again
        EXPECT_EQ(c.fileNames(), (QStringList{"a.bmp", "b.bmp", "c.bmp"}));
        EXPECT_EQ(dialog.File1.FileName(), "a.bmp");
        dialog.cmdCancel_Click();
    });
}

// Enter on a folder opens it and the dialog stays; elsewhere it presses OK.
TEST(Chooser, EnterInTheFolderListOpensTheFolder) {
    Chooser c;
    QDir(c.folder.path()).mkdir("inner");
    c.picture("inner/in.bmp", 70, 50);
    MessageBoxAnswerer boxes;
    bool stayed = false;
    c.choose([&](FrmPath& dialog) {
        dialog.Dir1.setPath(c.folder.path());
        QListWidget& folders = c.folders();
        folders.setFocus();
        pressKey(folders, Qt::Key_Down);  // from the current folder to its sub-folder
        ASSERT_EQ(folders.currentItem()->text(), "inner");
        pressKey(folders, Qt::Key_Return);
        stayed = dialog.Visible();
        EXPECT_EQ(dialog.Dir1.Path(), c.folder.filePath("inner"));
        EXPECT_EQ(dialog.File1.ListCount(), 1);
        dialog.txtPath.setText("in.bmp");  // a bare name, taken in the folder shown
        pressKey(dialog.txtPath.widget(), Qt::Key_Return);
        if (dialog.Visible()) dialog.cmdCancel_Click();
    });
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(c.main().PictureClip1.widthPixels().value(), 4 * 70);  // enlarged for the board
}

// The size scroll bars are reached with Tab after the path, height first, and
// move by the arrows, the Page keys, Home and End.
TEST(Chooser, ScrollBarsTakeTheFocusAndMoveByKeyboard) {
    Chooser c;
    c.choose([&](FrmPath& dialog) {
        QWidget& height = dialog.scrHeight.widget();
        QWidget& width = dialog.scrWidth.widget();
        QStringList order;
        QWidget* next = &dialog.txtPath.widget();
        for (int k = 0; k < 3; ++k) {
            do next = next->nextInFocusChain();
            while (next->focusPolicy() == Qt::NoFocus || !next->isVisibleTo(&dialog.window()));
            order << next->accessibleName();
        }
        EXPECT_EQ(order, QStringList({"Height", "Width", "Folders"}));
        for (QWidget* bar : {&height, &width}) {
            EXPECT_TRUE(QAccessible::queryAccessibleInterface(bar)->state().focusable);
        }
        struct Step {
            int key;
            int height;
        };
        const Step steps[] = {{Qt::Key_Right, 5},  {Qt::Key_End, 10},     {Qt::Key_Left, 9},
                              {Qt::Key_PageUp, 8}, {Qt::Key_PageDown, 9}, {Qt::Key_Up, 8},
                              {Qt::Key_Down, 9},   {Qt::Key_Home, 2}};
        height.setFocus();
        for (const Step& step : steps) {
            pressKey(height, step.key);
            EXPECT_EQ(dialog.scrHeight.Value().value(), step.height);
        }
        EXPECT_EQ(dialog.lblHeight.Caption(), "Height: 2");
        pressKey(width, Qt::Key_Right);
        EXPECT_EQ(dialog.scrWidth.Value().value(), 6);
        EXPECT_EQ(dialog.lblWidth.Caption(), "Width: 6");
        dialog.cmdCancel_Click();
    });
    EXPECT_EQ(c.main().board.xx.value(), 6);
    EXPECT_EQ(c.main().board.yy.value(), 2);
}

// After a folder opens, the list shows the current folder, and from a shallow
// folder the root too; also when the folder was set while the dialog was hidden.
TEST(Chooser, FolderListScrollsToTheCurrentFolder) {
    Chooser c;
    QString deep = c.folder.path();
    for (int k = 0; k < 15; ++k) deep += "/level" + QString::number(k);
    ASSERT_TRUE(QDir().mkpath(deep));
    FrmPath& chooser = c.chooser();
    QListWidget& folders = c.folders();
    const auto inSight = [&](const QString& name) {
        const auto found = folders.findItems(name, Qt::MatchExactly);
        return found.size() == 1 &&
               folders.viewport()->rect().contains(folders.visualItemRect(found[0]));
    };
    chooser.Dir1.setPath(deep);  // hidden
    c.choose([&](FrmPath& dialog) {
        spin();
        EXPECT_TRUE(inSight("level14"));
        EXPECT_FALSE(inSight("/"));
        dialog.Dir1.setPath("/");
        spin();
        EXPECT_TRUE(inSight("/"));
        dialog.Dir1.setPath(deep);
        spin();
        EXPECT_TRUE(inSight("level14"));
        dialog.cmdCancel_Click();
    });
}

namespace {

// Decodes that never end until a newer selection cuts them short: the fake helper sleeps.
constexpr int kSleepingDecodeGivenUpMs = 4000;

}  // namespace

// Keys pressed in the file list while a preview decodes end that decode at once: the
// newest selection is previewed, and Enter pressed meanwhile loads it, not the stale one.
// A key that selects nothing new leaves the same file to be previewed after all.
TEST(Chooser, NewerSelectionCutsAPreviewDecodeShort) {
    struct Case {
        const char* what;
        QString first;
        std::vector<int> keys;
        int previewWidth, boardWidth;  // 0: the dialog stays
    } cases[] = {
        {"Down", "a.bmp", {Qt::Key_Down}, 270, 0},
        {"Down on the last file", "b.bmp", {Qt::Key_Down}, 270, 0},
        {"Down, then Enter", "a.bmp", {Qt::Key_Down, Qt::Key_Return}, 270, 270},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Chooser c;
        c.picture("a.bmp", 260, 200);
        c.picture("b.bmp", 270, 200);
        MessageBoxAnswerer boxes;
        double waited = 0;
        c.choose([&](FrmPath& dialog) {
            dialog.Dir1.setPath(c.folder.path());
            c.files().setFocus();
            const SleepingPictureHelper sleeping(kSleepingDecodeGivenUpMs);
            QTimer::singleShot(100, [&] {
                SleepingPictureHelper::useBuiltHelper();  // the newer selection decodes for real
                for (int key : test.keys) pressKey(c.files(), key);
            });
            QElapsedTimer clock;
            clock.start();
            c.select(test.first);
            c.clickSelected();
            waited = static_cast<double>(clock.elapsed());
            EXPECT_TRUE(spinUntil([&] { return !dialog.Image1.picture().isEmpty(); }));
            EXPECT_EQ(dialog.Image1.picture().image().width(), test.previewWidth);
            EXPECT_EQ(dialog.txtPath.Text(), c.folder.filePath("b.bmp"));
            if (test.boardWidth != 0)
                waitFor([&] { return !dialog.Visible(); }, "OK by the Enter key");
            else
                spin(50);  // a quiet spell, in which nothing may close the dialog
            if (dialog.Visible()) dialog.cmdCancel_Click();
        });
        EXPECT_LT(waited, 2000) << "the stale decode ran to its timeout";
        EXPECT_TRUE(boxes.seen.empty());
        if (test.boardWidth != 0)
            EXPECT_EQ(c.main().PictureClip1.widthPixels().value(), test.boardWidth);
        else
            EXPECT_EQ(c.main().PictureClip1.widthPixels().value(), 400);  // the default picture
    }
}
