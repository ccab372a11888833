// K518form, the squadron historian's add-in: started by Keelbook with one
// argument of four comma-separated values, or with one value to register.
#include "addins/squadron_history/K518Main.h"

#include "addins/common/AddinErrors.h"
#include "platform/Application.h"

#include <QApplication>

int main(int argc, char** argv)
{
    kb::Application app(argc, argv);
    kb::Application::setHandlerErrorReport(kbaddin::ReportHandlerError);
    QApplication::setApplicationName(QStringLiteral("K518form"));
    if (!kbaddin::Main(QApplication::arguments().mid(1).join(u' ')))
        return 0;
    return app.exec();
}
