#include "ui/shell/DarkPalette.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Klemvo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KLEMVO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("klemvo"));
    applyDarkPalette(app);

    MainWindow window;
    window.show();
    return app.exec();
}
