// Tabulo, the report and label designer: started by Keelbook with the
// squadron database's path, or by hand.
#include "tabulo/app/TabuloApp.h"

#include "platform/Application.h"

int main(int argc, char** argv)
{
    // The programs' application object: labels show their text as plain text.
    kb::Application app(argc, argv);
    tabulo::CTabuloApp& tabulo = tabulo::theApp();
    if (!tabulo.InitInstance(QApplication::arguments().mid(1)))
        return 1;
    const int result = QApplication::exec();
    tabulo.ExitInstance();
    return result;
}
