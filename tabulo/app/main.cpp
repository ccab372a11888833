// Tabulo, the report and label designer: started by Keelbook with the
// squadron database's path, or by hand.
#include "platform/Application.h"
#include "tabulo/app/TabuloApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    kb::Application app(argc, argv);
    kb::Application::setHandlerErrorReport(tabulo::ReportHandlerError);
    tabulo::CTabuloApp& tabulo = tabulo::theApp();
    if (!tabulo.InitInstance(QApplication::arguments().mid(1)))
        return 1;
    const int result = QApplication::exec();
    tabulo.ExitInstance();
    return result;
}
