#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("K518form"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("K518form"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
