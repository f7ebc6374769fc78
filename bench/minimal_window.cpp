// SPDX-License-Identifier: GPL-2.0-or-later
// The yardstick of the start-up benchmark: a main window with a menu bar, shown.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.menuBar()->addMenu(QStringLiteral("File"));  // an empty bar has no height
    window.resize(500, 400);
    window.show();
    return QApplication::exec();
}
