// K539form, the district historian's add-in: started by Keelbook with one
// argument of four comma-separated values, or with one value to register.
#include "addins/district_history/K539Main.h"

#include "platform/Application.h"

int main(int argc, char** argv)
{
    // The programs' application object: labels show their text as plain text.
    kb::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("K539form"));
    if (!kbaddin::K539Main(QApplication::arguments().mid(1).join(u' ')))
        return 0;
    return app.exec();
}
