// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/program_under_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

namespace e2e {
namespace {

// The program and the picture helper it may start, side by side.
void copyProgram(const QString& folder) {
    const QFileInfo program(QStringLiteral(PARQUO_PROGRAM));
    for (const QString& name : {program.fileName(), QStringLiteral("parquo-picture-helper")}) {
        const QString from = program.dir().filePath(name);
        // The helper may be absent and is then passed over. QFile::copy does not overwrite, so
        // copying twice into one folder would fail the assertion below.
        if (!QFileInfo::exists(from)) continue;
        ASSERT_TRUE(QFile::copy(from, QDir(folder).filePath(name))) << from.toStdString();
    }
}

}  // namespace

// Lays out a program folder, a home and a runtime folder under one root, so the run does not use
// the user's own settings. The runtime folder is for its owner alone, as XDG_RUNTIME_DIR requires.
ProgramUnderTest::ProgramUnderTest() {
    QDir root(root_.path());
    root.mkpath(QStringLiteral("program"));
    root.mkpath(QStringLiteral("home/.config"));
    root.mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Ends a program that a test left running before the members it uses are destroyed.
ProgramUnderTest::~ProgramUnderTest() {
    if (running()) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

// Has to come before start, so that the picture is in place when the program opens; SetUp keeps
// that order by calling prepare first.
void ProgramUnderTest::setDefaultPicture(const QImage& picture) {
    QImageWriter writer(QDir(programFolder()).filePath(QStringLiteral("leopard.jpg")), "jpeg");
    writer.setQuality(100);
    ASSERT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
}

void ProgramUnderTest::start() {
    ASSERT_TRUE(display_.open()) << "the X display lets no client in";
    copyProgram(programFolder());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    environment.insert(QStringLiteral("HOME"), homeFolder());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(homeFolder()).filePath(".config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       root_.filePath(QStringLiteral("runtime")));
    // Inserted last, so that these entries win over the ones set above.
    environment.insert(extra_);
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(homeFolder());
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(QDir(programFolder()).filePath(QStringLiteral("parquo")), {});
    ASSERT_TRUE(process_.waitForStarted(10000)) << process_.errorString().toStdString();

    const auto window = waitForWindow(QStringLiteral("^Parquo$"), {}, Millis(30000));
    ASSERT_TRUE(window) << "the main window did not come up";
    mainWindow_ = *window;
    // The board is laid out before the window is shown; wait for its first paint.
    ASSERT_TRUE(waitUntil([this] {
        // The height measured here is kept for the whole run: client and clientOrigin rely on it,
        // so they are of use only after start has succeeded.
        const QImage window = cut(screenshot(QStringLiteral("start-up")), geometry(mainWindow_));
        menuBarHeight_ = menuBarHeight(window);
        return menuBarHeight_ > 0;
    })) << "the main window shows no picture";
}

QPoint ProgramUnderTest::clientOrigin() const {
    return geometry(mainWindow_).topLeft() + QPoint(0, menuBarHeight_);
}

QImage ProgramUnderTest::client(const QImage& screen) const {
    const QRect window = geometry(mainWindow_);
    // Only the top edge moves: a window 400 high with a bar of 25 leaves a client area 375 high.
    return cut(screen, window.adjusted(0, menuBarHeight_, 0, 0));
}

// False covers three cases: still running at the timeout, crashed, or ended with a non-zero exit
// code.
bool ProgramUnderTest::endsNormally(Millis timeout) {
    if (!process_.waitForFinished(static_cast<int>(timeout.count()))) return false;
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

void EndToEndTest::SetUp() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "No X display (DISPLAY is not set): the end-to-end tests need one, "
                        "for example under xvfb-run.";
    }
    // An ASSERT returns only from the function it stands in; this wrapper makes a failure in
    // prepare stop SetUp before the program starts.
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(program.start());
}

void EndToEndTest::clickCell(const BoardLayout& layout, int column, int row) {
    // click wants a point relative to the window, so the window's place on the screen is taken off
    // again, which leaves (0, menu bar height).
    const QPoint origin = program.clientOrigin() - geometry(program.mainWindow()).topLeft();
    click(program.mainWindow(), origin + layout.cellRect(column, row).center());
}

// Each try takes a new screenshot, so a slide still running gets time to finish. An empty result
// means the board matches; otherwise it holds the mismatches of the last try.
std::vector<std::string> EndToEndTest::waitForBoard(const BoardLayout& layout,
                                                    const QString& shot) {
    std::vector<std::string> mismatches;
    waitUntil([&] {
        mismatches = layout.mismatches(program.client(screenshot(shot)));
        return mismatches.empty();
    });
    return mismatches;
}

}  // namespace e2e
