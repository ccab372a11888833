// Sealbox3: enciphers or deciphers a district directory file of the current
// folder. One argument, the file name without folder; the key comes on the
// first line of standard input, never on the command line.
#include "tools/Sealbox3/Sealbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "Usage: Sealbox3 <file name>   (the key on standard input)\n");
        return 2;
    }
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    QByteArray key = input.readLine();
    while (key.endsWith('\n') || key.endsWith('\r'))
        key.chop(1);
    return kbseal::RunSealbox(QDir::currentPath(), arguments.at(1), key);
}
