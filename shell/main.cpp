#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Keelbook"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Keelbook"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
