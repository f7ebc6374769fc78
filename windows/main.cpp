// Parquo: a sliding picture puzzle.
#include <QApplication>
#include <QIcon>

#include "windows/forms.h"
#include "windows/main_window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parquo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/parquo.ico")));
    Forms forms;
    forms.frmMain().Show();
    return QApplication::exec();
}
