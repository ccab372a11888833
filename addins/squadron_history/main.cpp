// K518form, the squadron historian's add-in: started by Keelbook with one
// argument of four comma-separated values, or with one value to register.
#include "addins/squadron_history/K518Main.h"

#include "platform/Application.h"

int main(int argc, char** argv)
{
    // The programs' application object: labels show their text as plain text.
    kb::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("K518form"));
    if (!kbaddin::Main(QApplication::arguments().mid(1).join(u' ')))
        return 0;
    return app.exec();
}
