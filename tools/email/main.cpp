// email: hands a file to the desktop's mail client, as the attachment of a
// new message to one recipient with a subject.
#include "tools/email/EmailCommand.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    return kbemail::RunEmail(QCoreApplication::arguments().mid(1));
}
